#pragma once
// Phase of the level controller, stored as a 32-bit integer.
#include <cstdint>

enum class GameState : std::int32_t {
  Win = 0,      // the win sequence has started; the attempt is over
  Lose = 1,     // the lose sequence has started
  Running = 2,  // the ball flies; time runs and bounces count
  Begin = 3,    // ready and waiting for a launch; bounces do not count
  Loading = 4,  // the loading overlay of a fresh level is still filling
};
