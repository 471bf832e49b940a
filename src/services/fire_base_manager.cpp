/*
 * Turns calls from the game into named analytics events, each with a single text parameter, and
 * passes them to the shared analytics client. InitFireBase switches collection on from a callback,
 * once the client reports its dependencies available.
 */
#include "services/fire_base_manager.h"

#include <string>

#include "platform/base/log.h"
#include "platform/services/online_services.h"

void FireBaseManager::Awake() {
  MonoSingleton::Awake();
  // Only the instance held in the singleton's slot is kept across scene loads; another copy is not
  // marked to persist.
  if (slot_.Get() == this) world().DontDestroyOnLoad(gameObject());
}

void FireBaseManager::InitFireBase() {
  AnalyticsClient& analytics = OnlineServices::Analytics();
  // The client answers before it is destroyed, so the reference holds; nothing of the game is touched.
  analytics.CheckAndFixDependenciesAsync([&analytics](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      analytics.SetCollectionEnabled(true);
    } else {
      Log::Error(std::string("Could not resolve all analytics dependencies: ") + DependencyStatusName(status));
    }
  });
}

void FireBaseManager::TrackingAdsShow(AdsType type) {
  OnlineServices::Analytics().LogEvent("Show_Ads", "Ads_Type", AdsTypeName(type));
}

void FireBaseManager::TrackingAdsClick(AdsType type) {
  OnlineServices::Analytics().LogEvent("Click_Ads", "Ads_Type", AdsTypeName(type));
}

void FireBaseManager::TrackingAdsFail(AdsType type) {
  OnlineServices::Analytics().LogEvent("Load_Ads_Fail", "Ads_Type", AdsTypeName(type));
}

void FireBaseManager::TrackingLevelWin(std::int32_t level, const std::string& keys) {
  // The prefix is joined to the number as it is, so it must bring its own separator: "pack:x:" and
  // 3 give "pack:x:3", and the default empty prefix gives "3".
  OnlineServices::Analytics().LogEvent("Level_Win", "Level", keys + std::to_string(level));
}

void FireBaseManager::TrackingLevelLose(std::int32_t level, const std::string& keys) {
  OnlineServices::Analytics().LogEvent("Level_Lose", "Level", keys + std::to_string(level));
}
