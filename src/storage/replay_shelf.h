#pragma once
// Where kept replays live: <data dir>/replays. A replay the player keeps gets a name of its own,
// level-N-<date>-<time>.zorblux-replay (local time; -2, -3... when that name is taken), and the best run
// of each level is one file, level-N-best.zorblux-replay, replaced whole when a record is beaten. A
// pack's level is named pack-<id>-level-N-..., so its runs never take the place of the game's own.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "storage/replay_file.h"

class ReplayShelf {
 public:
  static constexpr const char* kFolder = "replays";
  static constexpr const char* kNamePrefix = "level";  // then -N-...

  /// <data dir>/replays.
  static std::string Folder();
  /// "level-7-20270104-031500.zorblux-replay" for `when` in local time; "pack-<id>-level-7-..." for
  /// level 7 of pack `pack` (a pack id, see IsPackId: no path can be made of it).
  static std::string FileName(std::int32_t level, std::time_t when, const std::string& pack = {});
  /// Writes `replay` under a new name of its own; its path, or nothing with `error`.
  static std::optional<std::string> Keep(const ReplayFile& replay, std::time_t when, std::string& error);
  /// <data dir>/replays/level-N-best.zorblux-replay (pack-<id>-level-N-best... for a pack's).
  static std::string BestPath(std::int32_t level, const std::string& pack = {});
  /// Replaces the level's best run with `replay`, whole (the old file stays until the new one is in place).
  static bool KeepBest(const ReplayFile& replay, std::string& error);
  /// The level's best run is kept (a regular file).
  static bool HasBest(std::int32_t level, const std::string& pack = {});
  /// Removes the temporary files that writes cut short (the game killed, the disk full) left in the
  /// folder: regular files of the game's own naming only, one log line each. Call it at start with the
  /// data directory's lock held, so that no write of ours is under way. How many it removed.
  static int RemoveUnfinishedWrites();
};
