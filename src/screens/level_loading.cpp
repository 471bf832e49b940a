/*
 * Keeps the round in Loading while a bar fills, then lets it go. The Loading event takes the hold
 * and starts Fill, which advances once a frame, gives the piece card its turn and finally calls
 * Ready on the round; the Ready event then hides the overlay.
 */
#include "screens/level_loading.h"

#include <algorithm>

#include "menus/splash_screen.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/slider.h"
#include "round/game_session.h"
#include "screens/piece_card.h"

void LevelLoading::Awake() {
  subscription_ = RoundSubscription(GameSession::Of(world()).round, [this](const RoundEvent& event) { On(event); });
}

void LevelLoading::On(const RoundEvent& event) {
  if (event.type == RoundEventType::Loading) {
    // Held before Fill starts, because Fill can reach Ready without waiting a single frame when
    // there is neither a bar nor holdWithoutOverlay.
    GameSession::Of(world()).round.HoldLoading();
    if (GameObject* overlay = loadingObj.Get()) overlay->SetActive(true);
    StartRoutine(Fill());
  } else if (event.type == RoundEventType::Ready) {
    if (GameObject* overlay = loadingObj.Get()) overlay->SetActive(false);
  }
}

Routine LevelLoading::Fill() {
  float unseen = 0.0f;  // the bar nobody sees, filled as a slider of 0 to 1 fills
  for (;;) {
    // The level is built: a press, a key or a controller's button skips the rest of the bar.
    if (SplashScreen::SkipAsked(world())) {
      if (Slider* bar = fillImage.Get()) bar->SetValue(1.0f);
      unseen = 1.0f;
    }
    if (Slider* bar = fillImage.Get()) {
      if (bar->Value() < 1.0f) {
        // At 0.5 a second an empty bar takes 2 s, whatever the frame rate.
        bar->SetValue(bar->Value() + kLoadingFillPerSecond * Time::DeltaTime());
        co_await NextFrame{};
        continue;
      }
    } else if (holdWithoutOverlay && unseen < 1.0f) {
      unseen = std::clamp(unseen + kLoadingFillPerSecond * Time::DeltaTime(), 0.0f, 1.0f);
      co_await NextFrame{};
      continue;
    }
    if (PieceCard* shown = card.Get(); shown != nullptr && shown->ShowForLevel()) {
      if (GameObject* overlay = loadingObj.Get()) overlay->SetActive(false);
      // The card is looked up again after every frame, so the wait also ends if it is gone.
      for (PieceCard* c = card.Get(); c != nullptr && c->Shown(); c = card.Get()) co_await NextFrame{};
    }
    GameSession::Of(world()).round.Ready();
    co_return;
  }
}

void LevelLoading::ReadFields(FieldReader& reader) {
  reader.Read("loadingObj", loadingObj);
  reader.Read("fillImage", fillImage);
  reader.Read("card", card);
}
