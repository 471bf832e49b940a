#pragma once
// A path that spins its objects around its own position: the path object turns once every
// |duration| seconds, counter-clockwise for a positive duration and clockwise otherwise, and linked
// objects orbit it as children.
#include "paths/waypoint.h"

class CircleWaypoint : public Waypoint {
 public:
  /// Finds the definition, then loops the path object's rotation from 0 to +360 (or -360) degrees.
  void Generate() override;
};
