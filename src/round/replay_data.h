#pragma once
// Snapshot of one launch, taken when the ball is released, so the shot can be replayed: the ball's
// launch, and everything of the level that the flight depends on and that play before the launch
// may have changed (after a revive: where the ball was lost, what was taken and broken, the budget).
#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "round/waypoint_state.h"
#include "round/portal_state.h"

/// A placed object as it was at the launch.
struct EntityState {
  bool present = true;                     // false: a crystal taken, a brick broken
  std::int32_t durability = 0;             // a brick's points left
  PortalState portal = PortalState::Open;  // a portal's state
};

struct ReplayData {
  Vec2 velocity;                              // direction of travel at the launch, unit length
  float speed = 0.0f;                         // launch speed, world units per second
  bool isPlayReplay = false;                  // a replay is asked for the next build of the game screen
  bool isReplaying = false;                   // the attempt in play replays this launch
  std::vector<WaypointState> waypointStates;  // one per moving path, in GameValue.waypoints order; empty without paths

  // The launch state, filled by SaveReplay; a snapshot without it replays from the level as built.
  bool hasLaunchState = false;
  Vec2 position;                   // the ball's centre at the launch, world units
  float gameTime = 0.0f;           // GameValue.GameTime at the launch, seconds
  std::int32_t bounceRemain = 0;   // GameValue.BounceRemain at the launch
  std::int32_t crystalRemain = 0;  // GameValue.CrystalRemain at the launch
  std::vector<EntityState> entityStates;  // one per placed object, in the order the level built them
};
