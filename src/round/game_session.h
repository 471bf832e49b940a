#pragma once
// What a run of the game keeps across scene loads, owned by the world it runs in: the round with its
// shared values (the level chosen in level select reaches the game scene through it, a replay
// request reaches the next build), the restart flag, and the model of the level last read, which a
// restart of the same level reuses. Each world has its own, made fresh on first use, so two worlds
// (two tests, two attempts) share nothing.
#include <memory>

#include "platform/base/object_ref.h"
#include "platform/core/world.h"
#include "round/round.h"

struct LevelData;
class RoundState;

class GameSession : public WorldSystem {
 public:
  explicit GameSession(World&) {}

  /// The world's session, made on first use.
  static GameSession& Of(World& world) { return world.System<GameSession>(); }
  /// The session of the current world.
  static GameSession& Current() { return Of(World::Current()); }

  Round round;                                   // the level in play, or the last one played
  bool isRestart = false;                        // the next start of a game scene skips the loading overlay
  bool openedByPlayer = false;  // the player opened the next level (level select, next level): a new piece's card may show
  std::shared_ptr<const LevelData> currentLevel;  // the model last read; empty before the first

  /// The game scene's face of the round (its level controller) while that lives, else null.
  RoundState* Stage() const { return stageOwner_ ? stage_ : nullptr; }
  /// Set by the level controller when it wakes; `owner` is its component, so the link reads empty
  /// once the scene is gone.
  void SetStage(RoundState* stage, Ref<Component> owner) {
    stage_ = stage;
    stageOwner_ = owner;
  }

 private:
  RoundState* stage_ = nullptr;
  Ref<Component> stageOwner_;
};
