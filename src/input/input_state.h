#pragma once
// Phase of the aim-and-launch input, stored as a 32-bit integer.
#include <cstdint>

enum class InputState : std::int32_t {
  Disable = 0,  // no press is accepted: before arming, and while the ball flies
  Enable = 1,   // a press may begin
  Press = 2,    // a press has begun and its release will launch
};
