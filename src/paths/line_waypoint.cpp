/*
 * Turns the loaded definition into a ping-pong position tween; without a definition no tween is
 * made.
 */
#include "paths/line_waypoint.h"

void LineWaypoint::Generate() {
  Waypoint::Generate();
  if (!Data) return;
  tweener.emplace(*gameObject(), PathTween::Kind::Position, Vec3(Data->position, 0.0f), Vec3(Data->target, 0.0f),
                  PathTween::Style::PingPong, Data->duration);
}
