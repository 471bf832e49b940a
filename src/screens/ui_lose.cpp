/*
 * Runs the lose panel around one choice: whether the watch-video offer stands or is withdrawn.
 * Showing the panel decides it at once from the ad manager and the round, while the countdown
 * routine withdraws it later, when the ring is full. Both paths end in ShowFinal, and countDown_
 * keeps the routine's id so that a click can stop it.
 */
#include "screens/ui_lose.h"

#include "platform/ui/button.h"
#include "platform/core/component_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "screens/btn_show_reward.h"
#include "services/ad_manager.h"

void UILose::Awake() { BindReward(); }

void UILose::BindReward() {
  // Awake and OnEnable both come here. The flag keeps one click from running OnClickReward twice,
  // and it stays false while buttonAds is unset, so the next showing tries again.
  if (rewardBound_) return;
  if (Button* button = buttonAds.Get()) {
    button->onClick.AddListener(this, [this] { OnClickReward(); });
    rewardBound_ = true;
  }
}

void UILose::OnEnable() {
  BindReward();
  AdManager* ads = AdManager::Instance();
  const bool videoReady = ads != nullptr && ads->HasReward();
  // Looked up only if it exists: a stand-in controller would try to load a level.
  const GameController* controller = GameController::HasInstance() ? GameController::Instance() : nullptr;
  // Without a controller there is no revive to offer, so the button is withdrawn and the reason
  // line is left blank.
  const bool reviveLeft = controller != nullptr && controller->round().canRevive;
  if (Text* why = reason.Get()) why->text = controller != nullptr ? Reason(controller->round().values.BounceRemain) : "";
  if (videoReady && reviveLeft) {
    // The watch-video button keeps what the lose sequence gave it.
    ShowFinal(false);
  } else {
    StopCountDown();
    ShowFinal(true);
  }
}

void UILose::OnClickReward() { StopCountDown(); }

void UILose::CountDownForAds() {
  StopCountDown();
  ShowRing(true);
  countDown_ = StartRoutine(CountDown());
}

// A still ring reads as a stuck control: it is drawn only while it moves as the countdown.
void UILose::ShowRing(bool shown) {
  if (Image* ring = waitingIcon.Get()) ring->gameObject()->SetActive(shown);
}

Routine UILose::CountDown() {
  // A timeWait of 0 or less gives rate 0, which ends the loop at once and withdraws the offer
  // instead of dividing by zero. With 5 seconds the rate is 0.2, so a frame of 0.02 s adds 0.004
  // to the fill.
  const float rate = timeWait > 0.0f ? 1.0f / timeWait : 0.0f;
  for (;;) {
    Image* ring = waitingIcon.Get();
    if (ring == nullptr || rate <= 0.0f || ring->FillAmount() >= 1.0f) break;
    ring->SetFillAmount(ring->FillAmount() + rate * Time::DeltaTime());
    co_await NextFrame{};
  }
  // The offer has run out.
  ShowFinal(true);
}

void UILose::StopCountDown() {
  StopRoutine(countDown_);
  countDown_ = {};
  ShowRing(false);
}

void UILose::ShowFinal(bool withdraw) {
  if (Text* label = title.Get()) label->text = kTitle;
  if (Image* ring = waitingIcon.Get()) ring->SetFillAmount(1.0f);
  ShowRing(false);
  if (GameObject* group = groupButton.Get()) group->SetActive(true);
  if (!withdraw) return;
  if (Button* button = buttonAds.Get()) {
    button->interactable = false;
    if (BtnShowReward* reward = button->GetComponent<BtnShowReward>()) reward->DisableButton();
  }
}

void UILose::ReadFields(FieldReader& reader) {
  reader.Read("title", title);
  reader.Read("groupButton", groupButton);
  reader.Read("buttonAds", buttonAds);
  reader.Read("timeWait", timeWait);
  reader.Read("waitingIcon", waitingIcon);
}
