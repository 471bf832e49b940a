#pragma once
// The ad network as the game sees it: rewarded videos that load, show and report back through six
// notifications. Every notification is delivered on the main thread, from AdNetwork::Pump() (called
// once a frame by the ServicePump), never from inside a call on the video itself, because the game's
// handlers grant rewards and schedule work.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// What a video request carries besides its ad unit.
struct AdRequest {
  std::vector<std::string> testDevices;  // device ids that get test ads; "SIMULATOR" marks the simulator
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;  // named values for the network

  static constexpr const char* kSimulatorTestDevice = "SIMULATOR";
};

struct AdError {
  std::string message;
};

/// A paid impression: what the network says the showing earned.
struct AdValue {
  int64_t valueMicros = 0;        // millionths of the currency unit
  std::string currencyCode;       // ISO 4217
};

/// The reward the network grants once the player has watched long enough.
struct AdReward {
  std::string type;
  double amount = 0.0;
};

/// Handlers of a rewarded video's six notifications. Any of them may be empty.
struct RewardedAdListener {
  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void(const AdValue&)> onPaidImpression;
  std::function<void(const AdReward&)> onEarnedReward;
  std::function<void()> onClosed;
};

/// One rewarded video: loaded once, shown once. Dropping the last handle cancels its notifications.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual const std::string& AdUnitId() const = 0;
  /// Replaces the handlers; notifications not yet delivered go to the new ones.
  virtual void SetListener(RewardedAdListener listener) = 0;
  /// Starts loading; the answer comes later as onLoaded or onFailedToLoad. A second load is ignored.
  virtual void LoadAd(const AdRequest& request) = 0;
  /// Loaded and not shown yet: a video that has been shown no longer counts as loaded.
  virtual bool IsLoaded() const = 0;
  /// Shows a loaded video (opening, paid impression, maybe earned reward, then closed); otherwise nothing.
  virtual void Show() = 0;
};

/// On-screen state of a rewarded break that the game's own UI draws (the local network's videos).
struct RewardedBreak {
  bool showing = false;        // on screen, waiting for the player
  double lengthSeconds = 0.0;  // real time the player must watch for the reward
  double secondsLeft = 0.0;    // until the reward is earned; 0 once watched to the end
  bool watchedToEnd = false;   // the reward has been earned
  bool closedEarly = false;    // closed before the end: no reward
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
  /// Main thread, once a frame: advances loads and the break, then delivers the due notifications.
  virtual void Pump() = 0;

  /// The break being (or last) shown through the game's UI; nullptr when the network draws its own.
  virtual const RewardedBreak* Break() const { return nullptr; }
  /// The break's close button: the break ends, and before its end it earns nothing.
  virtual void CloseBreak() {}
  /// A player who sits through the rest of the break (tools and tests): earns the reward, then closes.
  virtual void WatchBreakToEnd() {}
};
