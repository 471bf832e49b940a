#pragma once
// The rules of one round at a level, apart from how it looks: the phase, the bounce budget, the
// crystals, the game time, the win and the loss (the win is tested first), the stars, the revive,
// every launch the player made and the replay snapshot (values.replayData). It needs no scene: a
// headless attempt, a test or a tool can run it alone. Whatever a player could see happen is emitted
// as a RoundEvent to the subscribers (the screens).
//
// The game's round lives in the world's session (GameSession), so its values cross scene loads; a
// test makes its own Round, and two rounds share nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/math.h"
#include "round/game_state.h"
#include "round/game_value.h"
#include "round/launch_record.h"
#include "round/round_event.h"

class Round {
 public:
  using Listener = std::function<void(const RoundEvent&)>;
  using ListenerId = std::uint64_t;

  GameValue values;         // the shared values, by the game's names
  bool canRevive = false;   // the lose screen may offer a revive (once an attempt)
  std::uint64_t seed = 0;   // the random source's seed for this attempt, kept with each launch

  GameState Phase() const { return phase_; }

  /// A new game scene's round, before its level is built: phase Begin, no revive to offer.
  void Open();
  /// A fresh attempt at a level just built (budget, crystals and time already in `values`): the
  /// milestones for the stars, no launches yet, phase Begin. A replay (`replay`) keeps canRevive; any
  /// other start allows one revive.
  void Start(std::array<float, 2> milestones, bool replay);
  /// Phase Loading while a loading overlay fills: a screen that shows one calls HoldLoading when told,
  /// and Ready when it is full. Without one the round is ready at once.
  void Load();
  void HoldLoading() { loadingHeld_ = true; }
  /// Loading is over (or was skipped): phase Begin.
  void Ready();
  /// Keeps a launch the player made (the revive's too) and tells the screens.
  void Launch(const LaunchRecord& launch);
  /// Phase Running: the ball flies.
  void Begin() { phase_ = GameState::Running; }
  /// Counts one bounce at `position`, except in phase Begin. False when not counted or when it
  /// carried the budget below zero (the next test loses; nothing is shown). A counted bounce draws
  /// which of its two sounds plays here, so an attempt draws the same numbers shown or not.
  bool Bounce(Vec3 position);
  /// One crystal taken at `position`.
  void TakeCrystal(Vec3 position);
  /// A physics step of `seconds` of flight: game time runs only while Running.
  void Step(float seconds) {
    if (phase_ == GameState::Running) values.GameTime += seconds;
  }
  /// The test of a running attempt, win before loss: Win when no crystal is left (two taken in one
  /// step may carry the count below zero), Lose when the budget is below zero, else nothing.
  std::optional<GameState> Decision() const;
  /// Phase Win or Lose, told at once (the sequences that show them follow).
  void Win();
  void Lose();
  /// Stars for the game time against the milestones: 3, 2 or 1.
  std::int32_t Stars() const { return StarsFor(values.GameTime, milestones_[0], milestones_[1]); }
  /// Stars for `seconds` against two milestone times: 3, 2 or 1 (a time equal to a milestone earns it).
  static std::int32_t StarsFor(float seconds, float first, float second);
  /// The revive after a loss: phase Begin, BOUNCE_REWARD bounces, no second revive this attempt.
  void Revive();
  /// The replay put the counters back as at its launch.
  void Restore(float gameTime, std::int32_t bounceRemain, std::int32_t crystalRemain);

  /// Every launch of this attempt in order, the revive's included.
  const std::vector<LaunchRecord>& Launches() const { return launches_; }
  /// True once the attempt's launch has been revived (the next launch is the revive's).
  bool Revived() const { return revived_; }

  /// Calls `listener` with every event from now on, until Unsubscribe.
  ListenerId Subscribe(Listener listener);
  void Unsubscribe(ListenerId id);
  /// Tells every subscriber, in the order they subscribed. The sequences that show the end of an
  /// attempt emit theirs through here too, so the screens have one place to listen.
  void Emit(const RoundEvent& event);
  void Emit(RoundEventType type) { Emit(RoundEvent{type}); }

 private:
  struct Subscriber {
    ListenerId id = 0;
    Listener listener;
  };

  /// After the outermost Emit: drops the unsubscribed, adds those who joined meanwhile.
  void Settle();

  GameState phase_ = GameState::Begin;
  std::array<float, 2> milestones_{0.0f, 0.0f};
  std::vector<LaunchRecord> launches_;
  bool revived_ = false;
  bool loadingHeld_ = false;
  std::vector<Subscriber> subscribers_;
  std::vector<Subscriber> joining_;  // subscribed during an Emit
  ListenerId nextId_ = 1;
  int emitting_ = 0;   // nesting depth of Emit; removals wait until it is 0
  bool removed_ = false;
};
