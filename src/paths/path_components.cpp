/*
 * Maps three type-name strings to the waypoint classes; each string must match what path templates
 * spell, so renaming one breaks them.
 */
#include "paths/path_components.h"

#include "paths/circle_waypoint.h"
#include "paths/line_fixed_waypoint.h"
#include "paths/line_waypoint.h"
#include "platform/core/component_registry.h"

void RegisterPathComponents() {
  ComponentRegistry::Register<LineWaypoint>("LineWaypoint");
  ComponentRegistry::Register<LineFixedWaypoint>("LineFixedWaypoint");
  ComponentRegistry::Register<CircleWaypoint>("CircleWaypoint");
}
