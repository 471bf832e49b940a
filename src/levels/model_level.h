#pragma once
// Reads a level file (a map written by a 2D map editor) into the level model and holds the model of the
// level last read. A file that cannot be read is refused whole: one error line naming the level, the key
// and the problem, and the model in memory stays as it was.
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

  /// Model of the level last read successfully; empty before the first. Lives across scene loads so that
  /// a restart of the same level reuses it.
  static inline std::shared_ptr<const LevelData> CurrentLevel;

  /// Deepest nesting of arrays and objects accepted in a level file (real files nest about 6 deep).
  static constexpr int kMaxNesting = 64;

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

  /// The first path of CurrentLevel whose Index is `index`, in file order; nothing when none (or no model).
  static std::optional<WaypointData> GetWaypointByIndex(std::int32_t index);

  /// Parses JSON text with at most kMaxNesting nested arrays and objects. Nothing on failure, with
  /// `problem` saying what is wrong.
  static std::optional<nlohmann::json> ParseBounded(std::string_view text, std::string& problem);
};
