#pragma once
// Progress of one moving path's motion, saved at a launch so a replay can restore it.
#include <cstdint>

struct WaypointState {
  float factor;            // place in the motion's cycle, 0 to 1
  std::int32_t direction;  // 1 forward, -1 reverse (0 means toggle; paths never produce it)

  constexpr WaypointState(float factor_, std::int32_t direction_) : factor(factor_), direction(direction_) {}
  constexpr bool operator==(const WaypointState&) const = default;
};
