#pragma once
// The round in play as the folders below the level controller see it: its phase, the walls and the
// tutorial hand set with the scene, and the calls the ball, the holes and the input make into it. The
// level controller (play/) derives from this and registers itself with the world's session while it
// lives, so the ball and the input reach it without including it.
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "round/game_session.h"
#include "round/game_state.h"
#include "round/round.h"

class GameObject;
class Wall;
class World;

class RoundState {
 public:
  /// The live level controller of `world`'s game scene; nothing is made. Null outside a game scene.
  static RoundState* Live(World& world) { return GameSession::Of(world).Stage(); }

  // Set with the scene.
  Ref<GameObject> tutObj;  // the tutorial hand; the first press hides it
  Ref<Wall> botWall;
  Ref<Wall> rightWall;
  Ref<Wall> leftWall;
  Ref<Wall> topWall;

  GameState CurrentState() const { return round_->Phase(); }
  /// The rules behind the scene (the session's round).
  Round& round() const { return *round_; }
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

  Round* round_ = nullptr;  // set when the controller wakes; the session outlives the scene
};
