#include "screens/win_show.h"

#include <string>

#include "platform/store/prefs_store.h"
#include "storage/player_prefs_x.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "round/game_session.h"
#include "screens/btn_show_reward.h"
#include "storage/data_manager.h"

namespace {
std::int32_t CurrentMoney() {
  DataManager* data = DataManager::Instance();
  return data != nullptr ? data->playerData.Money : 0;
}

void Show(const Ref<GameObject>& object, bool on) {
  if (GameObject* o = object.Get()) o->SetActive(on);
}
}  // namespace

void WinShow::Awake() {
  subscription_ = RoundSubscription(GameSession::Of(world()).round, [this](const RoundEvent& event) { On(event); });
}

void WinShow::On(const RoundEvent& event) {
  switch (event.type) {
    case RoundEventType::WinRevealed: Revealed(event); break;
    case RoundEventType::BonusGranted: Granted(event); break;
    case RoundEventType::WinFinished: Show(groupButtonWin, true); break;
    default: break;
  }
}

void WinShow::Revealed(const RoundEvent& event) {
  Show(winObject, true);
  Show(fireworks, true);
  Button* offer = watchAdWin.Get();
  BtnShowReward* pulse = offer != nullptr ? offer->GetComponent<BtnShowReward>() : nullptr;
  if (event.offer) {
    if (offer != nullptr) offer->interactable = true;
    if (pulse != nullptr) pulse->ActiveAnim();
  } else if (event.replaying || event.bonus <= 0) {
    if (offer != nullptr) offer->interactable = false;
    if (Text* label = lblBonusMoney.Get()) label->gameObject()->SetActive(false);
    if (pulse != nullptr) pulse->DisableButton();
    SetMoneyText(CurrentMoney());
  }
  // Otherwise (a bonus, no video ready) the offer stays as the scene made it.
  if (event.replaying) return;
  Text* label = lblBonusMoney.Get();
  if (label == nullptr) return;
  if (!event.saved) {
    // Nothing of the win was kept: say so where the bonus would be.
    label->text = kNotSavedText;
    label->gameObject()->SetActive(true);
  } else {
    label->text = "+" + std::to_string(event.bonus);
    // Saved, but only in memory: the panel must not claim more than that. Saved, but not sent: a
    // pack's or a level file's score is kept on this computer only.
    if (Text* notKept = lblNotKept.Get()) {
      const bool local = !GameSession::Of(world()).round.values.Source.IsMainGame();
      const bool volatileStore = PlayerPrefsX::Store().Volatile();
      notKept->text = volatileStore ? PrefsStore::kNotKeptLine : kStaysHereText;
      notKept->gameObject()->SetActive(volatileStore || local);
    }
  }
}

void WinShow::Granted(const RoundEvent& event) {
  if (!event.saved) {
    // The video's second payment did not reach the store: nothing was paid.
    if (Button* offer = watchAdWin.Get()) offer->interactable = false;
    if (Text* label = lblBonusMoney.Get()) label->text = kNotSavedText;
    SetMoneyText(CurrentMoney());
    return;
  }
  if (event.second) {
    if (Button* offer = watchAdWin.Get()) offer->interactable = false;
    // The video paid the bonus again: the label tells what the win brought in all.
    if (Text* label = lblBonusMoney.Get()) label->text = "+" + std::to_string(2 * static_cast<std::int64_t>(event.bonus));
  }
  StartRoutine(CountUp(event.bonus));
}

std::int32_t WinShow::CountUpStep(std::int32_t shown, std::int32_t target, float rate, float dt, float& remainder) {
  // Whole money per frame would stall at high frame rates (rate x dt below 1); the fraction carries over.
  remainder += rate * dt;
  const float whole = static_cast<float>(static_cast<std::int64_t>(remainder));
  remainder -= whole;
  const std::int64_t next = static_cast<std::int64_t>(shown) + static_cast<std::int64_t>(whole);
  return next >= target ? target : static_cast<std::int32_t>(next);
}

Routine WinShow::CountUp(std::int32_t bonus) {
  const float rate = 2.0f * static_cast<float>(bonus);
  std::int32_t shown = CurrentMoney() - bonus;
  float remainder = 0.0f;
  for (;;) {
    const std::int32_t target = CurrentMoney();
    if (shown >= target) {
      SetMoneyText(shown);
      co_return;
    }
    shown = CountUpStep(shown, target, rate, Time::DeltaTime(), remainder);
    SetMoneyText(shown);
    co_await NextFrame{};
  }
}

void WinShow::SetMoneyText(std::int32_t money) {
  if (Text* label = lbMoney.Get()) label->text = std::to_string(money);
}

void WinShow::ReadFields(FieldReader& reader) {
  reader.Read("winObject", winObject);
  reader.Read("fireWorkd", fireworks);
  reader.Read("lbMoney", lbMoney);
  reader.Read("watchAdWin", watchAdWin);
  reader.Read("groupButtonWin", groupButtonWin);
  reader.Read("lblBonusMoney", lblBonusMoney);
}
