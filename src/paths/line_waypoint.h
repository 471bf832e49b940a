#pragma once
// A path that carries its objects back and forth: the path object itself ping-pongs between the
// definition's `position` and `target` (local positions), and linked objects ride it as children.
#include "paths/waypoint.h"

class LineWaypoint : public Waypoint {
 public:
  /// Finds the definition, then tweens the path object from `position` to `target` over `duration` s.
  void Generate() override;
};
