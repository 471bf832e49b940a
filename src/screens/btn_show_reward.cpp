/*
 * Turns a click into a request for a rewarded video whose kind depends on the screen, and switches
 * the button's pulse.
 */
#include "screens/btn_show_reward.h"

#include "platform/tween/animator.h"
#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "services/ad_manager.h"

void BtnShowReward::Awake() { BtnInGame::Awake(); }

void BtnShowReward::OnClick() {
  const Animator* pulse = anim.Get();
  Log::Debug(std::string("BtnShowReward pulse enabled: ") + (pulse != nullptr && pulse->Enabled() ? "True" : "False"));
  // Any RespondTo other than Lose or Win returns before the ad manager is asked, so None is never
  // requested.
  TypeReward kind = TypeReward::None;
  if (RespondTo == RespondType::Lose)
    kind = TypeReward::Bounce;
  else if (RespondTo == RespondType::Win)
    kind = TypeReward::Money;
  else
    return;
  // Without an ad manager the click does nothing more.
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewardAd(kind);
}

void BtnShowReward::DisableButton() {
  if (Animator* pulse = anim.Get()) pulse->SetEnabled(false);
}

void BtnShowReward::ActiveAnim() {
  if (Animator* pulse = anim.Get()) pulse->SetEnabled(true);
}

void BtnShowReward::ReadFields(FieldReader& reader) {
  BtnInGame::ReadFields(reader);
  reader.Read("anim", anim);
}
