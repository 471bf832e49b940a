#pragma once
// One moving-path definition of a level, in world units.
#include <cstdint>
#include <string>

#include "platform/base/math.h"

struct WaypointData {
  std::string Type;                    // lower-cased kind: "line", "line-fixed" or "circle"
  std::int32_t Index = 0;              // the path's number
  Vec2 position;                       // lines: start point; circle: centre of the ellipse box
  Vec2 target;                         // lines: end point; circle: the box's width and height
  float duration = 0.0f;               // seconds, signed; 0 when not given
  std::int32_t linkWaypointIndex = 0;  // number of the path that carries this one; 0 when not given
};
