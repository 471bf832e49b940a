#pragma once
// The tween of a moving path: it writes one object's local position or local rotation between two
// values. It never advances by itself; its path steps it on the physics clock, which keeps paths
// paused with the game and lets a replay save and restore them exactly.
#include "platform/core/game_object.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"

class PathTween {
 public:
  enum class Kind { Position, Rotation };
  enum class Style { Loop, PingPong };

  /// A tween at factor 0, playing forward. `from`/`to` are local positions (Position) or angles in
  /// degrees about the screen's perpendicular axis, in z (Rotation). `duration` in seconds; 0 or below
  /// gives a rate of 1000 a second.
  PathTween(GameObject& movedObject, Kind kind, Vec3 from, Vec3 to, Style style, float duration);

  /// Advances the factor by `delta` seconds, turns or wraps it at the ends, then applies it.
  void Step(float delta);
  /// Writes the current factor (clamped to 0..1) to the moved object; nothing once it is gone.
  void Apply() const;

  /// 1 forward (rate zero or positive), -1 reverse.
  int Direction() const { return rate < 0.0f ? -1 : 1; }
  /// Keeps the rate's size, gives it the sign of `direction` (-1 reverse, anything else forward).
  void SetDirection(int direction);

  Ref<GameObject> movedObject;  // the carrier whose transform is written
  Kind kind;
  Vec3 from;
  Vec3 to;
  Style style;
  float duration;       // seconds for the factor to run from 0 to 1
  float factor = 0.0f;  // where the tween stands between from and to
  float rate;           // factor change per second; its sign is the direction of play
};
