#pragma once
// A path that moves one object itself between the definition's `position` and `target`, whatever
// place the level gave it; the path object stays still. Linking another object moves that one
// instead, and the earlier one stays where it was placed.
#include "paths/waypoint.h"

class LineFixedWaypoint : public Waypoint {
 public:
  /// Makes `entity` the moved object: a ping-pong from `position` to `target` over `duration` s.
  /// Nothing when the path has no definition.
  void LinkEntity(GameObject* entity) override;
};
