#pragma once
// The round in play as the folders below the level controller see it: its phase, the walls and the
// tutorial hand set with the scene, and the calls the ball, the holes and the input make into it. The
// level controller (play/) is the round: it derives from this and names its own singleton lookups
// here, so the ball and the input reach it without including it.
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "round/game_state.h"

class GameObject;
class Wall;

class RoundState {
 public:
  /// The round as the controller's singleton finds it: a live one, else one in the loaded scenes,
  /// else a temporary one. Null before any controller has been made.
  static RoundState* Find() { return instance_ != nullptr ? instance_() : nullptr; }
  /// Only a round that exists: no lookup, nothing made. Null outside a game scene.
  static RoundState* Live() { return live_ != nullptr ? live_() : nullptr; }

  // Set with the scene.
  Ref<GameObject> tutObj;  // the tutorial hand; the first press hides it
  Ref<Wall> botWall;
  Ref<Wall> rightWall;
  Ref<Wall> leftWall;
  Ref<Wall> topWall;

  GameState CurrentState() const { return gameState; }
  /// Phase Running; activates the ball and clears its slow-motion flag.
  virtual void Begin() = 0;
  /// Counts one bounce at a world position (ignored in phase Begin): label, hit effect, sound.
  virtual void Bounce(Vec3 position) = 0;
  /// Starts the lose sequence when running; otherwise nothing.
  virtual void IntoTheHole() = 0;
  /// True when a snapshot exists and a replay of it was asked for.
  virtual bool IsReplay() const = 0;
  /// Re-launches from the snapshot (see GameController::Replay).
  virtual void Replay() = 0;
  /// Takes a new launch snapshot at the ball's release.
  virtual void SaveReplay() = 0;

 protected:
  RoundState() = default;
  RoundState(const RoundState&) = delete;
  RoundState& operator=(const RoundState&) = delete;
  ~RoundState() = default;

  /// Filled by the controller when it is first made.
  static inline RoundState* (*instance_)() = nullptr;
  static inline RoundState* (*live_)() = nullptr;

  GameState gameState = GameState::Begin;
};
