/*
 * Draws one level's button and acts on its press, with the refusal text deciding both paths. When
 * it is set, Start stops at the grey look and a click only writes the reason; otherwise Start
 * shows the stored record and a click starts the level.
 */
#include "screens/pack_level_button.h"

#include <charconv>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "round/game_session.h"
#include "round/game_value.h"
#include "screens/btn_level.h"
#include "storage/scene_names.h"
#include "storage/win_save.h"

void PackLevelButton::Start() {
  // Added before the refusal test, so a refused level still answers a press.
  if (auto* button = gameObject()->GetComponent<Button>()) button->onClick.AddListener(this, [this] { OnClickLevel(); });
  if (!refusal.empty()) {
    if (Image* grey = bgRefused.Get()) grey->SetEnabled(true);
    return;
  }
  const Vec3 record = WinSave::ReadRecord(order, GameValue::Current().Source.KeyPrefix());
  if (record.x <= 0.0f) return;
  if (GameObject* row = stars.Get()) {
    row->SetActive(true);
    for (GameObject* star : row->Children()) {
      std::int32_t n = 0;
      const std::string& name = star->Name();
      const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
      // A record of 2 hides the child named 3 and leaves 1 and 2; a name that is not wholly a
      // number is left alone.
      if (ec == std::errc() && end == name.data() + name.size() && record.x < static_cast<float>(n)) star->SetActive(false);
    }
  }
  if (GameObject* time = timeTrans.Get()) {
    time->SetActive(true);
    if (Text* t = time->GetComponentInChildren<Text>(true)) t->text = BtnLevel::BestTimeText(record.y);
  }
}

void PackLevelButton::OnClickLevel() {
  if (!refusal.empty()) {
    if (Text* reason = reasonLabel.Get()) reason->text = refusal;
    return;
  }
  GameValue::Current().LevelOrder = order;
  GameSession::Current().isRestart = false;
  World::Current().LoadScene(kGameScene);
}
