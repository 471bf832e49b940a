/*
 * Gives a level button its look and decides whether it opens. Start takes the level number from
 * the object's name, then compares the level's record and the highest level reached to pick one of
 * the looks; OnClickLevel later relies on the `order` and `isLock` it left behind. An open level
 * is passed to the game scene through GameValue and GameSession, which are filled before the scene
 * is loaded.
 */
#include "screens/btn_level.h"

#include <charconv>
#include <string_view>

#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_session.h"
#include "round/game_value.h"
#include "screens/level_record.h"
#include "screens/select_level.h"
#include "round/time_text.h"
#include "storage/scene_names.h"

namespace {
bool ParseNumber(std::string_view text, std::int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Accepts only a text that is a number to its end. For "12a" it returns false although `out`
  // already holds 12, so callers must go by the result.
  return ec == std::errc() && ptr == end && !text.empty();
}

void EnableImage(const Ref<Image>& image, bool enabled) {
  if (Image* i = image.Get()) i->SetEnabled(enabled);
}

Text* TextOf(const Ref<GameObject>& node) {
  GameObject* o = node.Get();
  return o != nullptr ? o->GetComponentInChildren<Text>(true) : nullptr;
}
}  // namespace

std::string BtnLevel::BestTimeText(float seconds) {
  return TimeText::Final(seconds);
}

void BtnLevel::Start() {
  GameObject* self = gameObject();
  cacheTrans = self;
  if (!ParseNumber(self->Name(), order)) {
    // Not a level number: the button could only start a level that does not exist.
    Log::Error("Level button '" + self->Name() + "' is not named after a level number; it stays locked");
    isLock = true;
    if (auto* button = self->GetComponent<Button>()) button->keyReachable = false;
    return;
  }
  // Bound before the lock is known, so locked levels have the listener too; the check of isLock in
  // OnClickLevel is what stops them.
  if (auto* button = self->GetComponent<Button>()) button->onClick.AddListener(this, [this] { OnClickLevel(); });

  if (GameObject* lb = self->FindChild("lb")) {
    label = lb->GetComponent<Text>();
    if (Text* t = label.Get()) t->text = std::to_string(order);
  }

  const Vec3 record = LevelRecord::Read(order);
  const std::int32_t maxLevel = SelectLevel::Instance()->maxLevel;
  // In the record x is the stars and y the time in seconds. Stars are tested first, so a level
  // that was won opens whatever maxLevel says.
  if (record.x > 0.0f) {
    EnableImage(bgLock, false);
    EnableImage(bgNotplay, false);
    EnableImage(imgLock, false);
    if (GameObject* stars = self->FindChild("star")) {
      stars->SetActive(true);
      for (GameObject* star : stars->Children()) {
        std::int32_t n = 0;
        // The star nodes are named by number: with 2 stars, "3" is hidden while "1" and "2" stay.
        // A child whose name is not a number is left alone.
        if (ParseNumber(star->Name(), n) && record.x < static_cast<float>(n)) star->SetActive(false);
      }
    }
    if (GameObject* time = timeTrans.Get()) {
      time->SetActive(true);
      if (Text* t = TextOf(timeTrans)) t->text = BestTimeText(record.y);
    }
  } else if (order == maxLevel + 1) {
    // With maxLevel 7 this is level 8, which can be played but has no time yet; level 9 and up
    // fall to the locked branch below.
    EnableImage(bgNotplay, true);
    if (Text* t = TextOf(timeTrans)) t->text = TimeText::kNoTime;
    EnableImage(boderTime, false);
  } else if (order > maxLevel + 1) {
    EnableImage(bgLock, true);
    EnableImage(imgLock, true);
    isLock = true;
    if (auto* button = self->GetComponent<Button>()) button->keyReachable = false;  // Tab and the arrows pass it
    if (Text* t = label.Get()) t->gameObject()->SetActive(false);
    if (GameObject* time = timeTrans.Get()) time->SetActive(false);
  }
  // Otherwise a level at or below "max-level" without stars keeps the scene's look, and opens.
}

void BtnLevel::OnClickLevel() {
  if (isLock) return;
  GameValue::Current().LevelOrder = order;
  // A fresh start from the level select, so a restart flag left by an earlier attempt must not
  // carry over.
  GameSession::Current().isRestart = false;
  GameSession::Current().openedByPlayer = true;
  World::Current().LoadScene(kGameScene);
}
