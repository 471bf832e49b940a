/*
 * Plays the part of an ad network inside the process: videos load after a delay and show as a
 * timed break. Calls on a video or on the break change state and post events to a queue in the
 * shared Core; Pump alone delivers them to the listeners. Each Pump first completes due loads,
 * then advances the break, then delivers, so an event that falls due in a Pump reaches its handler
 * in that same Pump.
 */
#include "platform/services/local_ad_network.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/base/log.h"

namespace {
enum class AdEvent { Loaded, FailedToLoad, Opening, PaidImpression, EarnedReward, Closed };
class LocalRewardedAd;
}  // namespace

// Videos own the Core through shared_ptr, while the Core refers to videos only through weak_ptr.
// This avoids an ownership cycle, and neither the queue nor a running break keeps a dropped video
// alive.
struct LocalAdNetwork::Core {
  struct Pending {
    std::weak_ptr<LocalRewardedAd> ad;  // a dropped video gets nothing
    AdEvent event;
    std::string message;  // load failures
  };

  LocalAdSettings settings;
  Clock clock;
  std::vector<std::weak_ptr<LocalRewardedAd>> ads;
  std::vector<std::weak_ptr<LocalRewardedAd>> walking;  // Pump's copy, kept so a frame allocates nothing
  std::deque<Pending> queue;
  RewardedBreak rewardedBreak;
  std::weak_ptr<LocalRewardedAd> shown;  // the video of the break on screen
  double breakStart = 0.0;
  std::optional<AdRequest> lastRequest;
  std::string lastAdUnit;
  int loadCount = 0;

  // An empty clock falls back to the steady clock.
  double Now() const { return clock ? clock() : SteadySeconds(); }
  void Post(const std::shared_ptr<LocalRewardedAd>& ad, AdEvent event, std::string message = {}) {
    queue.push_back({ad, event, std::move(message)});
  }
  void UpdateBreak(double now);
  void Close();
};

namespace {
class LocalRewardedAd : public RewardedAd, public std::enable_shared_from_this<LocalRewardedAd> {
 public:
  // A video moves from Idle to Loading, then to Failed or to Loaded, Showing and Done. Nothing
  // leads back to Idle, so each object loads at most once and a retry needs a new video.
  enum class State { Idle, Loading, Loaded, Failed, Showing, Done };

  LocalRewardedAd(std::shared_ptr<LocalAdNetwork::Core> core, std::string adUnitId)
      : core_(std::move(core)), adUnitId_(std::move(adUnitId)) {}

  const std::string& AdUnitId() const override { return adUnitId_; }
  void SetListener(RewardedAdListener listener) override { listener_ = std::move(listener); }

  void LoadAd(const AdRequest& request) override {
    if (state_ != State::Idle) {
      Log::Debug("Rewarded video " + adUnitId_ + " is already loading or loaded; the new load is ignored");
      return;
    }
    core_->lastRequest = request;
    core_->lastAdUnit = adUnitId_;
    ++core_->loadCount;
    // Copied at the start of the load, so a later SetSettings does not change how this one ends.
    fill_ = core_->settings.fill;
    failure_ = "No fill";
    if (adUnitId_.empty()) {
      // A real network refuses a request without an ad unit; so do we.
      fill_ = LocalAdFill::Fail;
      failure_ = "Invalid request: empty ad unit id";
    }
    // A load started at 10.0 with a delay of 1.5 is due at 11.5, and the first Pump at or after
    // that answers it. A negative delay counts as 0 but still waits for a Pump.
    dueAt_ = core_->Now() + std::max(0.0, core_->settings.loadDelaySeconds);
    state_ = State::Loading;
  }

  bool IsLoaded() const override { return state_ == State::Loaded; }

  void Show() override {
    if (state_ != State::Loaded) {
      Log::Debug("Rewarded video " + adUnitId_ + " is not loaded; nothing is shown");
      return;
    }
    // Checked before the state changes: the video stays Loaded and can be shown once the other
    // break has closed.
    if (core_->rewardedBreak.showing) {
      Log::Debug("A rewarded break is already on screen; rewarded video " + adUnitId_ + " waits");
      return;
    }
    state_ = State::Showing;
    const double length = std::max(0.0, core_->settings.breakSeconds);
    core_->rewardedBreak = RewardedBreak{true, length, length, false, false};
    core_->breakStart = core_->Now();
    core_->shown = weak_from_this();
    auto self = shared_from_this();
    core_->Post(self, AdEvent::Opening);
    core_->Post(self, AdEvent::PaidImpression);  // the stand-in counts the impression as the break opens
  }

  /// Completes a load whose delay is over.
  void Advance(double now) {
    // NoAnswer leaves the video in Loading for good, so neither onLoaded nor onFailedToLoad comes.
    if (state_ != State::Loading || fill_ == LocalAdFill::NoAnswer || now < dueAt_) return;
    if (fill_ == LocalAdFill::Ready) {
      state_ = State::Loaded;
      core_->Post(shared_from_this(), AdEvent::Loaded);
    } else {
      state_ = State::Failed;
      core_->Post(shared_from_this(), AdEvent::FailedToLoad, failure_);
    }
  }

  void Finish() { state_ = State::Done; }

  void Deliver(const LocalAdNetwork::Core::Pending& pending) {
    // Copies: a handler may replace the listener while it runs.
    switch (pending.event) {
      case AdEvent::Loaded:
        if (auto fn = listener_.onLoaded) fn();
        break;
      case AdEvent::FailedToLoad:
        if (auto fn = listener_.onFailedToLoad) fn(AdError{pending.message});
        break;
      case AdEvent::Opening:
        if (auto fn = listener_.onOpening) fn();
        break;
      case AdEvent::PaidImpression:
        if (auto fn = listener_.onPaidImpression) fn(AdValue{0, "XXX"});  // the stand-in pays nothing
        break;
      case AdEvent::EarnedReward:
        if (auto fn = listener_.onEarnedReward) fn(AdReward{"Reward", 1.0});
        break;
      case AdEvent::Closed:
        if (auto fn = listener_.onClosed) fn();
        break;
    }
  }

 private:
  std::shared_ptr<LocalAdNetwork::Core> core_;
  std::string adUnitId_;
  RewardedAdListener listener_;
  State state_ = State::Idle;
  LocalAdFill fill_ = LocalAdFill::Ready;
  std::string failure_;
  double dueAt_ = 0.0;
};
}  // namespace

// With a break of 5 s begun at 100, a call at 102 leaves 3 s; a call at 105.2 marks it watched and
// posts the reward. The break stays on screen until Close, and watchedToEnd keeps later calls from
// posting the reward again.
void LocalAdNetwork::Core::UpdateBreak(double now) {
  RewardedBreak& b = rewardedBreak;
  if (!b.showing) return;
  const double watched = now - breakStart;
  b.secondsLeft = b.watchedToEnd ? 0.0 : std::max(0.0, b.lengthSeconds - watched);
  if (!b.watchedToEnd && watched >= b.lengthSeconds) {
    b.watchedToEnd = true;
    b.secondsLeft = 0.0;
    if (auto ad = shown.lock()) Post(ad, AdEvent::EarnedReward);
  }
}

void LocalAdNetwork::Core::Close() {
  RewardedBreak& b = rewardedBreak;
  if (!b.showing) return;
  // If the last Pump ran at 104.9 and a 5 s break begun at 100 is closed at 105.1, this call posts
  // EarnedReward. It must run before showing is cleared, as UpdateBreak does nothing afterwards,
  // and it puts the reward ahead of Closed in the queue.
  UpdateBreak(Now());  // a close after the end has been reached still earns
  b.showing = false;
  b.closedEarly = !b.watchedToEnd;
  // When the video has been dropped the break still ends, only without a notification.
  if (auto ad = shown.lock()) {
    ad->Finish();
    Post(ad, AdEvent::Closed);
  }
  shown.reset();
}

double LocalAdNetwork::SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings, Clock clock) : core_(std::make_shared<Core>()) {
  core_->settings = settings;
  core_->clock = std::move(clock);
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::SetSettings(const LocalAdSettings& settings) { core_->settings = settings; }
const LocalAdSettings& LocalAdNetwork::Settings() const { return core_->settings; }
void LocalAdNetwork::SetClock(Clock clock) { core_->clock = std::move(clock); }

std::shared_ptr<RewardedAd> LocalAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
  auto ad = std::make_shared<LocalRewardedAd>(core_, adUnitId);
  // Dropped videos are cleared out here as well as in Pump, so the list does not grow when many
  // are created between frames.
  std::erase_if(core_->ads, [](const auto& weak) { return weak.expired(); });
  core_->ads.push_back(ad);
  return ad;
}

void LocalAdNetwork::Pump() {
  const std::shared_ptr<Core> keep = core_;  // a handler may replace this network
  Core& core = *keep;
  const double now = core.Now();
  std::erase_if(core.ads, [](const auto& weak) { return weak.expired(); });
  // A handler below may create videos: walk a copy.
  std::vector<std::weak_ptr<LocalRewardedAd>> ads;
  // Borrows the buffer kept from the last frame; it is emptied and handed back after the walk, so
  // its capacity is reused.
  ads.swap(core.walking);
  ads.assign(core.ads.begin(), core.ads.end());
  for (const auto& weak : ads)
    if (auto ad = weak.lock()) ad->Advance(now);
  ads.clear();
  if (core.walking.empty()) core.walking.swap(ads);
  core.UpdateBreak(now);

  // What handlers post now waits for the next frame (an empty deque still allocates).
  if (core.queue.empty()) return;
  std::deque<Core::Pending> due;
  // Handlers may load, show or close videos, which can post to the queue. Emptying it into a local
  // first keeps the loop below from walking a container that changes.
  due.swap(core.queue);
  for (const Core::Pending& pending : due)
    if (auto ad = pending.ad.lock()) ad->Deliver(pending);
}

const RewardedBreak* LocalAdNetwork::Break() const { return &core_->rewardedBreak; }
void LocalAdNetwork::CloseBreak() { core_->Close(); }

void LocalAdNetwork::WatchBreakToEnd() {
  Core& core = *core_;
  RewardedBreak& b = core.rewardedBreak;
  if (!b.showing) return;
  // Sets watchedToEnd by hand whatever the clock says. Close then sees a watched break: it posts
  // no second reward and does not mark the break as closed early.
  if (!b.watchedToEnd) {
    b.watchedToEnd = true;
    b.secondsLeft = 0.0;
    if (auto ad = core.shown.lock()) core.Post(ad, AdEvent::EarnedReward);
  }
  core.Close();
}

// Empty until a first load starts; a load that LoadAd ignores leaves this, the ad unit and the
// count unchanged.
const std::optional<AdRequest>& LocalAdNetwork::LastRequest() const { return core_->lastRequest; }
const std::string& LocalAdNetwork::LastAdUnit() const { return core_->lastAdUnit; }
int LocalAdNetwork::LoadCount() const { return core_->loadCount; }
