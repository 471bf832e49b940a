#pragma once
// Keeps one rewarded video of the ad network ready for the whole run. A caller checks HasReward(),
// then ShowRewardAd(kind); when the video closes after a full watch the reward goes to whoever asked
// for it, exactly once, and a new video is requested one second later.
#include <array>
#include <functional>
#include <memory>

#include "platform/services/ad_network.h"
#include "platform/core/mono_singleton.h"
#include "services/type_reward.h"

class AdManager : public MonoSingleton<AdManager> {
 public:
  /// Settings key of the test-device id sent with every request (32 hexadecimal digits).
  static constexpr const char* kTestDeviceSetting = "ADMOB_TEST_DEVICE_ID";

  std::shared_ptr<RewardedAd> rewardedAd;  // loading, loaded or shown; replaced by every request
  bool isWatched = false;                  // the player earned the reward in the current showing
  TypeReward typeReward = TypeReward::None;  // reward waiting for the current showing

  /// Where a granted reward goes. Empty: the receiver of its kind (SetRewardReceiver). Tools and
  /// tests may route grants to themselves.
  std::function<void(TypeReward)> rewardRoute;

  /// The game's own receiver of one kind of reward, for the whole run: the level controller's bonus
  /// and revive, the shop's skin. They register when their components do, so the ads (below them)
  /// never call into them by name. An empty function removes the receiver.
  static void SetRewardReceiver(TypeReward type, std::function<void()> receiver);

  /// Registers the manager, keeps its object across scene loads and attaches the service pump.
  void Awake() override;

  /// Start-up: no reward pending, then the first request.
  void RequestAdsAtStartGame();
  /// Starts loading a new rewarded video; the previous handle is dropped.
  void RequestRewardVideo();
  /// The current video is loaded and ready to show.
  bool HasReward() const;
  /// Shows the loaded video for a reward of kind `type`; nothing when no video is loaded.
  void ShowRewardAd(TypeReward type);

  // The network's notifications, delivered on the main thread.
  void RewardAd_OnAdLoaded();
  void RewardAd_OnAdFail();
  void RewardAd_OnAdOpening();
  void RewardAd_OnAdClick();
  void RewardAd_OnEarnReward();
  void RewardAd_OnAdClosed();

 private:
  void GrantReward(TypeReward type);

  static inline std::array<std::function<void()>, 4> receivers_;  // by TypeReward
};
