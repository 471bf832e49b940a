#pragma once
// Sends the game's five analytics events. Lives for the whole run.
#include <cstdint>

#include "platform/core/mono_singleton.h"
#include "services/ads_type.h"

class FireBaseManager : public MonoSingleton<FireBaseManager> {
 public:
  /// Registers the manager and keeps its object across scene loads.
  void Awake() override;

  /// Start-up: checks the analytics dependencies; when they are available, collection is enabled,
  /// otherwise one error line names the status. The answer comes off the main thread.
  void InitFireBase();

  /// "Show_Ads" with "Ads_Type": a rewarded video opens.
  void TrackingAdsShow(AdsType type);
  /// "Click_Ads" with "Ads_Type": a rewarded video's paid impression.
  void TrackingAdsClick(AdsType type);
  /// "Load_Ads_Fail" with "Ads_Type": a rewarded video failed to load.
  void TrackingAdsFail(AdsType type);
  /// "Level_Win" with "Level" in decimal.
  void TrackingLevelWin(std::int32_t level);
  /// "Level_Lose" with "Level" in decimal.
  void TrackingLevelLose(std::int32_t level);
};
