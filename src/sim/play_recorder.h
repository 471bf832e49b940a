#pragma once
// Records what happens to the ball during a shot, for the headless play tools: counted bounces,
// crystals taken, portal jumps, brick hits and the hole that ends an attempt, each with the fixed
// step (counted from the launch) and the position.
//
// It works by watching, not by hooks in the game: probes (PlayProbe) on the ball, on every crystal,
// portal, brick and hole, and on a watcher object made after the level, call Check right after the
// game's own handlers ran. Check compares the shared values and the objects' states with what it saw
// at the previous check, so each change is reported once, at the first check after it, in the order
// the game made it. A game without a recorder carries no probes and pays nothing.
#include <cstdint>
#include <vector>

#include "platform/base/object_ref.h"
#include "round/game_state.h"
#include "sim/play_event.h"
#include "sim/play_probe.h"
#include "round/portal_state.h"

class Brick;
class GameObject;
class Portal;
class World;
struct GameValue;

class PlayRecorder {
 public:
  /// Puts probes on the level in play (GameValue.Ball and GameValue.Entities) and on a new watcher
  /// object. Call once the level has been built (after the game scene's first frame); the probes go
  /// with the scene.
  void Attach(World& world);
  /// Starts recording; steps count from the world's fixed steps so far. Changes before now are not
  /// reported.
  void Arm(World& world);
  /// Stops recording (the probes stay and keep their snapshots fresh).
  void Disarm() { armed_ = false; }
  bool Armed() const { return armed_; }
  /// Fixed steps since Arm.
  std::int64_t Step() const;

  const std::vector<PlayEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }

  /// Reports what changed since the previous check; `object` is the probe's object.
  void Check(PlayProbeKind kind, const GameObject& object);

 private:
  struct BrickSeen {
    Ref<Brick> brick;
    std::int32_t durability = 0;
  };
  struct PortalSeen {
    Ref<Portal> portal;
    PortalState state = PortalState::Open;
  };

  /// Takes the current values as seen, without reporting.
  void Refresh();
  void Emit(PlayEventType type, Vec2 position);

  World* world_ = nullptr;
  const GameValue* values_ = nullptr;  // the round's of that world
  bool armed_ = false;
  std::uint64_t launchStep_ = 0;
  std::int32_t bounceRemain_ = 0;
  std::int32_t crystalRemain_ = 0;
  GameState phase_ = GameState::Loading;
  std::vector<BrickSeen> bricks_;
  std::vector<PortalSeen> portals_;
  std::vector<PlayEvent> events_;
};
