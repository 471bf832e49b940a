#pragma once
// The shared values of the level in play. Process-wide: they outlive scene loads, and each field keeps
// its value until the code that owns it writes it again. The object links own nothing and read empty
// once their objects are gone.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/object_ref.h"
#include "round/level_source.h"
#include "round/replay_data.h"

class BallController;
class Crystal;
class Entity;
class Waypoint;

class GameValue {
 public:
  GameValue() = delete;

  static inline std::int32_t LevelOrder = 0;     // level being played: 1 to MAX_LEVEL, or a pack's number
  static inline LevelSource Source;              // where that level comes from: the game's, a pack, a file
  static inline std::string LevelRefusal;        // why the level last asked for was refused; "" once shown
  static inline Ref<BallController> Ball;        // the ball of the level in play
  static inline std::int32_t CrystalRemain = 0;  // crystals still to collect; zero wins
  static inline std::int32_t BounceRemain = 0;   // bounces left; below zero loses
  static inline float GameTime = 0.0f;           // seconds spent in the running phase
  static inline std::int32_t GameStar = 0;       // stars of the last finished attempt, 0 after a loss
  static inline bool NewRecord = false;          // the last win's save answered a new record (WinSave)
  /// Snapshot of the most recent launch; empty until the first launch of the process.
  static inline std::shared_ptr<ReplayData> replayData;
  /// The moving paths in level-file order; no array at all when the level has none.
  static inline std::optional<std::vector<Ref<Waypoint>>> waypoints;
  /// Every placed object in creation order (not the ball); a crystal removes itself when collected.
  static inline std::vector<Ref<Entity>> Entities;

  // The ball's last-crystal slow motion.
  static constexpr float SLOW_MOTION_DISTANCE = 1.2f;  // world units
  static constexpr float SLOW_MOTION_CHANCE = 25.0f;   // percent
  static constexpr float IGNORE_SPEED_UNDER = 3.0f;    // world units per second

  /// Every live entry of `Entities` that is a crystal, in list order (defined in playfield/crystal.cpp). Called every physics step: the
  /// list is reused (no allocation while `Entities` is unchanged) and stays valid until the next call.
  static const std::vector<Crystal*>& GetCrystals();
};
