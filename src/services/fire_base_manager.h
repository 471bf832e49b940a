#pragma once
// Sends the game's five analytics events. Lives for the whole run.
#include <cstdint>
#include <string>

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
  /// "Level_Win" with "Level" in decimal; a pack's level is `keys` before it ("pack:<id>:3"), so
  /// it is never counted as the game's own level 3.
  void TrackingLevelWin(std::int32_t level, const std::string& keys = {});
  /// "Level_Lose" with "Level" as TrackingLevelWin gives it.
  void TrackingLevelLose(std::int32_t level, const std::string& keys = {});
};
