#pragma once
// The ad network's local stand-in. A rewarded video loads after a short real-time delay (or fails, or
// never answers, by setting) and shows as a "rewarded break": the player watches it to its end for the
// reward, or closes it early for none. Nothing leaves the machine.
//
// Time comes from an injectable clock (seconds, monotonic), so headless runs and tests decide exactly
// when a load completes and when a break ends.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/ad_network.h"

/// How the stand-in answers a load.
enum class LocalAdFill {
  Ready,     // loads after the delay
  Fail,      // fails after the delay ("no fill")
  NoAnswer,  // never answers, like an unreachable network
};

struct LocalAdSettings {
  LocalAdFill fill = LocalAdFill::Ready;
  double loadDelaySeconds = 1.5;   // real time from LoadAd to the answer
  double breakSeconds = 5.0;       // real time the player must watch for the reward
};

class LocalAdNetwork : public AdNetwork {
 public:
  using Clock = std::function<double()>;  // seconds on a monotonic clock
  /// The process's steady clock in seconds.
  static double SteadySeconds();

  explicit LocalAdNetwork(LocalAdSettings settings = {}, Clock clock = SteadySeconds);
  ~LocalAdNetwork() override;

  /// Applies to loads started from now on.
  void SetSettings(const LocalAdSettings& settings);
  const LocalAdSettings& Settings() const;
  void SetClock(Clock clock);

  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
  void Pump() override;
  const RewardedBreak* Break() const override;
  void CloseBreak() override;
  void WatchBreakToEnd() override;

  /// The request of the most recent LoadAd, and its ad unit (tools and tests check what was asked).
  const std::optional<AdRequest>& LastRequest() const;
  const std::string& LastAdUnit() const;
  /// Loads started since the network was made.
  int LoadCount() const;

  struct Core;  // the network's state; named here only so the videos in the .cpp can share it

 private:
  std::shared_ptr<Core> core_;  // shared with the videos, which may outlive the network
};
