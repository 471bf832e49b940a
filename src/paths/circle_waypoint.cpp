#include "paths/circle_waypoint.h"

#include <cmath>

void CircleWaypoint::Generate() {
  // Must come first, as it looks up the `Data` read below.
  Waypoint::Generate();
  if (!Data) return;
  // A duration of -4 turns -360 degrees in 4 seconds.
  const float turn = Data->duration > 0.0f ? 360.0f : -360.0f;
  tweener.emplace(*gameObject(), PathTween::Kind::Rotation, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, turn),
                  PathTween::Style::Loop, std::fabs(Data->duration));
}
