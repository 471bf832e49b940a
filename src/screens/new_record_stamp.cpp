#include "screens/new_record_stamp.h"

#include <string>

#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "play/constants.h"
#include "play/game_value.h"
#include "screens/level_record.h"
#include "storage/player_prefs_x.h"

void NewRecordStamp::Start() {
  GameObject* stamp = gameObject();
  // A replay shows a shot already made: it saves nothing and sets no record.
  const bool replaying = GameValue::replayData != nullptr && GameValue::replayData->isReplaying;
  if (GameValue::GameStar <= 0 || replaying) {
    stamp->SetActive(false);
    return;
  }
  const std::int32_t level = GameValue::LevelOrder;
  if (PlayerPrefsX::GetInt("max-level", 0) < level) PlayerPrefsX::SetInt("max-level", level);

  const Vec3 record = LevelRecord::Read(level);
  if (record.y > GameValue::GameTime) {
    LevelRecord::Write(level, {static_cast<float>(GameValue::GameStar), GameValue::GameTime, record.z});
    stamp->SetLocalScale(Vec3::One() * kStartScale);
    Image* image = GetComponent<Image>();
    if (image != nullptr) image->SetAlpha(0.0f);
    Tween::Value(stamp, 0.0f, 1.0f, kPopSeconds, [image = Ref<Image>(image)](float alpha) {
      if (Image* i = image.Get()) i->SetAlpha(alpha);
    });
    Tween::Scale(stamp, Vec3::One(), kPopSeconds).SetEase(Ease::OutElastic);
  } else {
    stamp->SetActive(false);
  }
  Log::Debug(std::to_string(level));

  const std::int32_t chapter = level / Constants::CHAPTER_DIVIDE_FACTOR + 1;
  if (PlayerPrefsX::GetInt("max-chapter", 1) < chapter) PlayerPrefsX::SetInt("max-chapter", chapter);
  Log::Debug(std::to_string(chapter));
}
