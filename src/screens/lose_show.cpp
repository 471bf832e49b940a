/*
 * Answers two round events: LoseRevealed prepares the offer button and then shows the lose screen,
 * Revived hides it.
 */
#include "screens/lose_show.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "round/game_session.h"
#include "screens/btn_show_reward.h"

void LoseShow::Awake() {
  // The callback captures this, so OnDestroy has to reset the subscription.
  subscription_ = RoundSubscription(GameSession::Of(world()).round, [this](const RoundEvent& event) { On(event); });
}

void LoseShow::On(const RoundEvent& event) {
  if (event.type == RoundEventType::LoseRevealed) {
    if (Button* offer = watchAdLose.Get()) {
      // The same flag sets whether the button takes presses and whether it pulses, before the
      // screen is switched on.
      offer->interactable = event.offer;
      if (BtnShowReward* pulse = offer->GetComponent<BtnShowReward>()) {
        if (event.offer)
          pulse->ActiveAnim();
        else
          pulse->DisableButton();
      }
    }
    if (GameObject* screen = loseObject.Get()) screen->SetActive(true);
  } else if (event.type == RoundEventType::Revived) {
    if (GameObject* screen = loseObject.Get()) screen->SetActive(false);
  }
}

void LoseShow::ReadFields(FieldReader& reader) {
  reader.Read("loseObject", loseObject);
  reader.Read("watchAdLose", watchAdLose);
}
