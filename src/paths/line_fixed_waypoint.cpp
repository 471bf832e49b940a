/*
 * Aims the path's single tween at the linked object; linking again replaces it, while a null
 * entity leaves it running.
 */
#include "paths/line_fixed_waypoint.h"

#include "platform/core/game_object.h"

void LineFixedWaypoint::LinkEntity(GameObject* entity) {
  if (entity == nullptr || !Data) return;
  tweener.emplace(*entity, PathTween::Kind::Position, Vec3(Data->position, 0.0f), Vec3(Data->target, 0.0f),
                  PathTween::Style::PingPong, Data->duration);
}
