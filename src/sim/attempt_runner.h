#pragma once
// Many attempts at one level inside one process, for the solver and the checker. Each attempt is the
// headless play of zorblux-sim play (the level entered as from level select, the shot released
// through pointer events, exact 1/60 s frames) stopped in the frame its win or loss is decided, so
// outcome, time and stars are play's for the same shot. The stores and online services live in memory
// while the runner lives: attempts write nothing to disk and start no threads.
#include <cstdint>
#include <memory>

#include "platform/base/math.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"

/// One shot a player can make.
struct Shot {
  Vec2 release;                 // world units
  std::int32_t waitFrames = 0;  // frames after the input is armed, before the press
  std::uint64_t seed = 0;
  bool operator==(const Shot&) const = default;
};

struct ShotResult {
  HeadlessPlay::Outcome outcome = HeadlessPlay::Outcome::Timeout;
  float time = 0.0f;  // GameValue.GameTime when decided, seconds
  std::int32_t stars = 0;  // 0 unless won
  std::int32_t crystalRemain = 0;
  bool launched = false;
  float speed = 0.0f;  // of the launch
  Vec2 ballStart;      // the ball's centre at the launch
  bool Won() const { return outcome == HeadlessPlay::Outcome::Win; }
};

class AttemptRunner {
 public:
  /// Attempts at level `level`: `model` when given (a level file's), else the shipped file. A flight
  /// still going after `maxSeconds` of game time is a timeout.
  explicit AttemptRunner(std::int32_t level, float maxSeconds = 30.0f, std::shared_ptr<const LevelData> model = nullptr);
  ~AttemptRunner();
  AttemptRunner(const AttemptRunner&) = delete;
  AttemptRunner& operator=(const AttemptRunner&) = delete;

  ShotResult Run(const Shot& shot);
  std::int64_t Attempts() const { return attempts_; }

 private:
  MemoryServices services_;
  std::int32_t level_;
  float maxSeconds_;
  std::shared_ptr<const LevelData> model_;
  std::int64_t attempts_ = 0;
};
