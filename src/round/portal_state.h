#pragma once
// Whether a portal accepts the ball now; a 32-bit enumeration.
#include <cstdint>

enum class PortalState : std::int32_t {
  Open = 0,      // accepts the ball
  Close = 1,     // the ball has just entered this portal
  Transfer = 2,  // the ball has just been sent to this portal
};
