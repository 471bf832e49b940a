#pragma once
// Where the level in play comes from: the game's own levels, a level pack, or one level file played on
// its own (a designer's test). Each keeps its progress under its own keys in the protected store, so
// the game's own keys never change.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Prefix of a pack's keys in the store: "pack:<id>:" (its records are "pack:<id>:level-3").
std::string PackKeyPrefix(std::string_view packId);

struct LevelSource {
  std::string pack;                  // pack id; "" for the game's own levels and for a level file
  std::string root;                  // the pack's folder in the resource search path ("packs/<id>")
  std::vector<std::int32_t> levels;  // the pack's level numbers, ascending
  std::string file;                  // a level file played on its own, else ""

  /// Prefix of the keys of a level file's records: a scratch place, never the game's own.
  static constexpr std::string_view kLevelFileKeys = "level-file:";

  bool IsMainGame() const { return pack.empty() && file.empty(); }
  /// Resource path of level `n`: "Levels/level<n>" or "<root>/level<n>"; "" for a level file.
  std::string LevelPath(std::int32_t n) const;
  /// Prefix of the store keys of its progress: "" for the game's own, PackKeyPrefix, or kLevelFileKeys.
  std::string KeyPrefix() const;
  /// The pack's level after `n`; 0 when there is none, and always 0 for a level file. The game's own
  /// levels go on to n + 1.
  std::int32_t NextLevel(std::int32_t n) const;
};
