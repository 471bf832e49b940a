#pragma once
// The shared values of the level in play, under the names the whole game uses. One set belongs to each
// round (Round::values); the game's round lives in the world's session (GameSession), so the values
// outlive scene loads and each field keeps its value until the code that owns it writes it again. The
// object links own nothing and read empty once their objects are gone.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/object_ref.h"
#include "round/level_source.h"
#include "round/replay_data.h"

class BallController;
class Crystal;
class Entity;
class Waypoint;

struct GameValue {
  std::int32_t LevelOrder = 0;     // level being played: 1 to MAX_LEVEL, or a pack's number
  LevelSource Source;              // where that level comes from: the game's own, a pack, a level file
  std::string LevelRefusal;        // why the level last asked for was refused; "" once shown
  Ref<BallController> Ball;        // the ball of the level in play
  std::int32_t CrystalRemain = 0;  // crystals still to collect; zero wins
  std::int32_t BounceRemain = 0;   // bounces left; below zero loses
  float GameTime = 0.0f;           // seconds spent in the running phase
  std::int32_t GameStar = 0;       // stars of the last finished attempt, 0 after a loss
  bool NewRecord = false;          // the last win's save answered a new record (WinSave)
  /// Snapshot of the most recent launch; empty until the first launch of the session.
  std::shared_ptr<ReplayData> replayData;
  /// The moving paths in level-file order; no array at all when the level has none.
  std::optional<std::vector<Ref<Waypoint>>> waypoints;
  /// Every placed object in creation order (not the ball); a crystal removes itself when collected.
  std::vector<Ref<Entity>> Entities;

  // The ball's last-crystal slow motion.
  static constexpr float SLOW_MOTION_DISTANCE = 1.2f;  // world units
  static constexpr float SLOW_MOTION_CHANCE = 25.0f;   // percent
  static constexpr float IGNORE_SPEED_UNDER = 3.0f;    // world units per second

  /// The values of the round in play in the current world (GameSession::Current().round.values).
  static GameValue& Current();

  /// Every live entry of `Entities` that is a crystal, in list order (defined in playfield/crystal.cpp).
  /// Called every physics step: the list is reused (no allocation while `Entities` is unchanged) and
  /// stays valid until the next call.
  const std::vector<Crystal*>& GetCrystals() const;
  /// True when a snapshot exists and the attempt in play replays it.
  bool Replaying() const { return replayData != nullptr && replayData->isReplaying; }

 private:
  // GetCrystals' picks, redone only when `Entities` changes (the copy they were made from tells).
  struct CrystalCache {
    std::vector<Ref<Entity>> source;
    std::vector<Ref<Crystal>> crystals;
    std::vector<Crystal*> result;
  };
  mutable CrystalCache crystalCache_;
};
