#pragma once
// Snapshot of one launch, taken when the ball is released, so the shot can be replayed.
#include <vector>

#include "platform/math.h"
#include "play/waypoint_state.h"

struct ReplayData {
  Vec2 velocity;                              // direction of travel at the launch, unit length
  float speed = 0.0f;                         // launch speed, world units per second
  bool isPlayReplay = false;                  // a replay is asked for the next build of the game screen
  bool isReplaying = false;                   // the attempt in play replays this launch
  std::vector<WaypointState> waypointStates;  // one per moving path, in GameValue.waypoints order; empty without paths
};
