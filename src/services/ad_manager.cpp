/*
 * Takes a rewarded video through a cycle of load, show, close and reload. RequestRewardVideo
 * creates the ad and wires its notifications to the RewardAd_ methods, and ShowRewardAd stores the
 * wanted kind. The earned notification only sets a flag; the close notification reads flag and
 * kind, grants the reward, clears both and schedules the next load. A grant goes to rewardRoute
 * when one is set, otherwise to the static receiver table.
 */
#include "services/ad_manager.h"

#include <string>
#include <utility>

#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/services/service_pump.h"
#include "round/constants.h"
#include "services/ads_type.h"
#include "services/fire_base_manager.h"

namespace {
// A handler that reaches the manager only while it lives.
std::function<void()> Forward(AdManager* manager, void (AdManager::*handler)()) {
  // The Ref is resolved at call time, so a notification arriving after the manager is gone does
  // nothing.
  return [self = Ref<AdManager>(manager), handler] {
    if (AdManager* m = self.Get()) (m->*handler)();
  };
}
}  // namespace

void AdManager::Awake() {
  MonoSingleton::Awake();
  // An instance that does not hold the singleton slot stops here, so it is neither kept across
  // scenes nor given a pump.
  if (slot_.Get() != this) return;
  // The loaded video and its pending reward must outlive every scene.
  world().DontDestroyOnLoad(gameObject());
  ServicePump::AttachTo(*gameObject());
}

void AdManager::RequestAdsAtStartGame() {
  typeReward = TypeReward::None;
  RequestRewardVideo();
}

void AdManager::RequestRewardVideo() {
  rewardedAd = OnlineServices::Ads().CreateRewardedAd(Constants::ADMOB_REWARD_ID());

  RewardedAdListener listener;
  listener.onLoaded = Forward(this, &AdManager::RewardAd_OnAdLoaded);
  auto failed = Forward(this, &AdManager::RewardAd_OnAdFail);
  listener.onFailedToLoad = [failed](const AdError&) { failed(); };
  listener.onOpening = Forward(this, &AdManager::RewardAd_OnAdOpening);
  auto paid = Forward(this, &AdManager::RewardAd_OnAdClick);
  listener.onPaidImpression = [paid](const AdValue&) { paid(); };
  auto earned = Forward(this, &AdManager::RewardAd_OnEarnReward);
  listener.onEarnedReward = [earned](const AdReward&) { earned(); };
  listener.onClosed = Forward(this, &AdManager::RewardAd_OnAdClosed);
  // Attached before LoadAd, so that even an immediate load result reaches the handlers.
  rewardedAd->SetListener(std::move(listener));

  AdRequest request;
  request.testDevices.push_back(AdRequest::kSimulatorTestDevice);
  const std::string testDevice = Constants::Setting(kTestDeviceSetting);
  if (!testDevice.empty()) request.testDevices.push_back(testDevice);
  request.keywords.push_back("game");
  request.extras["color_bg"] = "9B30FF";
  rewardedAd->LoadAd(request);
}

bool AdManager::HasReward() const { return rewardedAd != nullptr && rewardedAd->IsLoaded(); }

void AdManager::ShowRewardAd(TypeReward type) {
  if (!HasReward()) return;
  // Stored before Show because the close handler reads it to decide what to grant.
  typeReward = type;
  rewardedAd->Show();
}

void AdManager::RewardAd_OnAdLoaded() {}

void AdManager::RewardAd_OnAdFail() { FireBaseManager::Instance()->TrackingAdsFail(AdsType::Reward); }

void AdManager::RewardAd_OnAdOpening() { FireBaseManager::Instance()->TrackingAdsShow(AdsType::Reward); }

void AdManager::RewardAd_OnAdClick() { FireBaseManager::Instance()->TrackingAdsClick(AdsType::Reward); }

void AdManager::RewardAd_OnEarnReward() { isWatched = true; }

void AdManager::RewardAd_OnAdClosed() {
  // Granted here, never at the earned notification: at most once per showing.
  if (isWatched) {
    GrantReward(typeReward);
    isWatched = false;
  }
  // Cleared even when the video was not watched to the end, so an abandoned request cannot carry
  // over to the next showing.
  typeReward = TypeReward::None;
  Invoke(1.0f, [this] { RequestRewardVideo(); });
}

void AdManager::GrantReward(TypeReward type) {
  if (type == TypeReward::None) return;
  if (rewardRoute) {
    rewardRoute(type);
    return;
  }
  const auto index = static_cast<size_t>(type);
  // The bounds test comes first because the enum value indexes the array directly; an empty slot
  // falls through to the error line.
  if (index < receivers_.size() && receivers_[index])
    receivers_[index]();
  else
    Log::Error("AdManager: nothing receives the reward " + std::to_string(static_cast<int>(type)));
}

void AdManager::SetRewardReceiver(TypeReward type, std::function<void()> receiver) {
  const auto index = static_cast<size_t>(type);
  // None is refused since GrantReward returns on it before reaching the table.
  if (type == TypeReward::None || index >= receivers_.size()) return;
  receivers_[index] = std::move(receiver);
}
