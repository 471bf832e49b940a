#pragma once
// Base of the moving paths. The level builder creates a path object from a template, sets `Index`,
// calls Generate, then links objects (and other paths) to it; the level controller then steps every
// path once per physics step with UpdateWaypoint.
#include <cstdint>
#include <optional>

#include "levels/waypoint_data.h"
#include "paths/path_tween.h"
#include "platform/core/component.h"
#include "round/waypoint_state.h"

class GameObject;

class Waypoint : public Component {
 public:
  std::int32_t Index = 0;             // the path's number in the level file
  std::optional<WaypointData> Data;   // this path's definition, found by Index in Generate
  std::optional<PathTween> tweener;   // the motion; absent until a subclass makes it

  /// Finds `Data` in the current level model by `Index` (one error line when there is none).
  /// Subclasses call this first, then make their tween.
  virtual void Generate();
  /// Makes `entity` a child of the path object, keeping its world transform, so it rides the path.
  /// Refused with one error line when `entity` is this path or already carries it.
  virtual void LinkEntity(GameObject* entity);

  /// Level start (false): put the tween at its start, applied at once, playing forward.
  /// Replay (true): apply the current (restored) factor and direction as they are.
  void StartTween(bool isPlayFromCurrentState);
  /// Advances the tween by `delta` seconds of physics time. `time` (the physics clock) is unused.
  void UpdateWaypoint(float delta, float time);

  /// The tween's factor and direction (0 and forward when the path has no tween).
  WaypointState GetWaypointState() const;
  /// Factor clamped to 0..1; direction reverse for -1, forward otherwise. Nothing without a tween.
  void SetWaypointState(const WaypointState& state);
};
