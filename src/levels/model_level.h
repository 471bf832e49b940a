#pragma once
// Reads a level file (a map written by a 2D map editor) into the level model. The model of the level
// last read belongs to the world's session (GameSession::currentLevel), which keeps it across scene
// loads. A file that cannot be read is refused whole: one error line naming the level, the key and the
// problem, and the model in memory stays as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "levels/level_data.h"
#include "levels/waypoint_data.h"

class ModelLevel {
 public:
  ModelLevel() = delete;

  /// Model of the level last read successfully into the current world's session; empty before the
  /// first. Lives across scene loads so that a restart of the same level reuses it.
  static std::shared_ptr<const LevelData>& CurrentLevel();

  /// Deepest nesting of arrays and objects accepted in a level file (real files nest about 6 deep).
  static constexpr int kMaxNesting = 64;

  // Bounds of what a level may hold, so that every level can be drawn and simulated. A file beyond
  // any of them is refused with the key and the value. Lengths are level-file pixels: the arena is
  // 360 x 640, and these allow ten arena heights either way.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;  // shipped levels are a few kB
  static constexpr float kMaxCoordinate = 6400.0f;        // |x|, |y| of boxes and path points
  static constexpr float kMaxSize = 6400.0f;              // width and height, from 0
  static constexpr float kMaxRotation = 3600.0f;          // |degrees|
  static constexpr std::int32_t kMaxBounce = 999;         // "bounce", from 0
  static constexpr std::int32_t kMaxCrystal = 999;        // "crystal", from 0
  static constexpr float kMaxMilestone = 3600.0f;         // seconds, from 0
  static constexpr std::int32_t kMaxPathNumber = 9999;    // path "name" and "waypoint" links, from 0
  static constexpr float kMinPathSeconds = 0.1f;          // |"time"| of a path, unless exactly 0
  static constexpr float kMaxPathSeconds = 3600.0f;
  static constexpr std::size_t kMaxObjects = 300;         // placed objects over all layers
  static constexpr std::size_t kMaxPaths = 100;

  /// Parses level-file text (nesting bounded) and reads it. True when read: CurrentLevel is the new
  /// model with `levelOrder` set. False: one error line logged, CurrentLevel unchanged. `source` names
  /// the level in the error line; empty means "Levels/level<levelOrder>".
  static bool LoadLevelText(std::string_view text, std::int32_t levelOrder, std::string_view source = {});
  /// As LoadLevelText, from a parsed document.
  static bool LoadLevel(const nlohmann::json& document, std::int32_t levelOrder, std::string_view source = {});

  /// Reads without logging or touching CurrentLevel: the model, or null with `error` set to the
  /// whole error line.
  static std::shared_ptr<const LevelData> ReadLevelText(std::string_view text, std::int32_t levelOrder,
                                                        std::string_view source, std::string& error);
  static std::shared_ptr<const LevelData> ReadLevel(const nlohmann::json& document, std::int32_t levelOrder,
                                                    std::string_view source, std::string& error);

  /// Reads a level file of at most kMaxFileBytes, refusing larger ones and anything but a regular
  /// file before reading; nothing with `problem` set when it cannot.
  static std::optional<std::string> ReadFileBounded(const std::string& path, std::string& problem);
  /// As LoadLevelText, from a file (read bounded); `source` names it in the error line, default `path`.
  static bool LoadLevelFile(const std::string& path, std::int32_t levelOrder, std::string_view source = {});
  /// Reads a level file (bounded) without touching CurrentLevel: the model, or null after one logged
  /// error line.
  static std::shared_ptr<const LevelData> ReadLevelFile(const std::string& path, std::int32_t levelOrder,
                                                        std::string_view source = {});

  /// The first path of CurrentLevel whose Index is `index`, in file order; nothing when none (or no model).
  static std::optional<WaypointData> GetWaypointByIndex(std::int32_t index);

  /// Parses level-file text by the shared JSON reader with the level's rules: at most kMaxNesting
  /// nested arrays and objects, no comments. Nothing on failure, with `problem` saying what is wrong.
  static std::optional<nlohmann::json> ParseBounded(std::string_view text, std::string& problem);
};
