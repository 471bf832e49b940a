#pragma once
// One thing that happened to the ball during a shot, as the headless play tools report it.
#include <cstdint>

#include "platform/base/math.h"

enum class PlayEventType : std::uint8_t {
  Bounce,   // a counted bounce (off a border or a solid object)
  Crystal,  // a crystal taken
  Portal,   // a jump through a portal
  Brick,    // a brick lost a point
  Hole,     // the ball fell into a hole and the attempt was lost
};

/// "bounce", "crystal", "portal", "brick", "hole".
inline const char* PlayEventName(PlayEventType type) {
  switch (type) {
    case PlayEventType::Bounce: return "bounce";
    case PlayEventType::Crystal: return "crystal";
    case PlayEventType::Portal: return "portal";
    case PlayEventType::Brick: return "brick";
    case PlayEventType::Hole: return "hole";
  }
  return "?";
}

struct PlayEvent {
  PlayEventType type = PlayEventType::Bounce;
  std::int64_t step = 0;  // fixed physics steps since the attempt's launch (a revive's launch does not
                          // restart the count); 1 is the first step of the flight
  Vec2 position;          // world units: the ball's centre at the touch for a bounce, else the object's centre

  bool operator==(const PlayEvent&) const = default;
};
