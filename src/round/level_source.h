#pragma once
// Where the level in play comes from: the game's own levels, a level pack, or one level file played on
// its own (a designer's test). Each keeps its progress under its own keys in the protected store, so
// the game's own keys never change.
#include <cstddef>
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
  std::string title;                 // the pack's title, for what names a level to others; "" for the game's own

  /// Prefix of the keys of a level file's records: a scratch place, never the game's own.
  static constexpr std::string_view kLevelFileKeys = "level-file:";

  bool IsMainGame() const { return pack.empty() && file.empty(); }
  /// Resource path of level `n`: "Levels/level<n>" or "<root>/level<n>"; "" for a level file.
  std::string LevelPath(std::int32_t n) const;
  /// Prefix of the store keys of its progress: "" for the game's own, PackKeyPrefix, or kLevelFileKeys.
  std::string KeyPrefix() const;
  /// Names level `n` and where it comes from, in the store's words: "level-3", "pack:<id>:level-3" or
  /// "level-file:level-3". What is kept per level (a hint on, losses in a row) is kept by this name.
  std::string LevelKey(std::int32_t n) const;
  /// The level as a share text names it: "3" for the game's own, "3 (<title>)" for a pack's, and
  /// "3 (<file name>)" for a level file.
  std::string ShareName(std::int32_t n) const;
  /// What a screen names the source by, beside "LEVEL N": the pack's title (its id when it has none)
  /// or the level file's name, cut to at most `most` characters (a UTF-8 sequence is one) with "..."
  /// at the cut; "" for the game's own levels.
  std::string ShortName(std::size_t most) const;
  /// The pack's level after `n`; 0 when there is none, and always 0 for a level file. The game's own
  /// levels go on to n + 1.
  std::int32_t NextLevel(std::int32_t n) const;
};
