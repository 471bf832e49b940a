#include "screens/new_record_stamp.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/tween/tween.h"
#include "round/game_value.h"

void NewRecordStamp::Start() {
  GameObject* stamp = gameObject();
  // The win's save answered whether this was a new record (a replay and a loss save nothing).
  const bool replaying = GameValue::Current().replayData != nullptr && GameValue::Current().replayData->isReplaying;
  if (GameValue::Current().GameStar <= 0 || replaying || !GameValue::Current().NewRecord) {
    stamp->SetActive(false);
    return;
  }
  stamp->SetLocalScale(Vec3::One() * kStartScale);
  Image* image = GetComponent<Image>();
  if (image != nullptr) image->SetAlpha(0.0f);
  Tween::Value(stamp, 0.0f, 1.0f, kPopSeconds, [image = Ref<Image>(image)](float alpha) {
    if (Image* i = image.Get()) i->SetAlpha(alpha);
  });
  Tween::Scale(stamp, Vec3::One(), kPopSeconds).SetEase(Ease::OutElastic);
}
