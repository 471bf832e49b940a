#pragma once
// The installed level packs: found in the player's packs folder (<data dir>/packs) and the game's own
// (<assets>/Packs), each mounted in the resource search path under "packs/<id>", read and linted when
// opened, installed by copying.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "levels/level_pack.h"
#include "round/level_source.h"

/// One level of an opened pack: playable, or the line that says why the game refuses it.
struct PackLevel {
  std::int32_t number = 0;
  std::string refusal;                // "" when it can be played
  std::vector<std::string> warnings;  // what reads but will not show as the editor shows it
};

class PackCatalog {
 public:
  PackCatalog() = delete;

  /// Where packs are installed: the player's folder first, then the game's own.
  static std::vector<std::string> Folders();
  /// The packs in `folders` (their subfolders and .zip files with a pack.json), mounted, sorted by
  /// title. One that cannot be read, or whose id an earlier one has, is left out with a line in `problems`.
  static std::vector<LevelPack> Find(const std::vector<std::string>& folders, std::vector<std::string>& problems);
  /// One pack from a folder or a .zip (pack.json at its top, or in its one top folder), mounted at
  /// "packs/<id>"; nothing with `error` set.
  static std::optional<LevelPack> Open(const std::string& location, std::string& error);
  /// Reads every level of a mounted pack and lints it as the game would play it.
  static std::vector<PackLevel> ReadLevels(const LevelPack& pack);
  /// Where `pack`'s levels come from (none: the game's own levels).
  static LevelSource SourceOf(const LevelPack* pack);
  /// Makes `source` what level select shows and the current world's game plays; a model in memory
  /// from elsewhere is dropped, so that level 3 of one is never played as level 3 of another.
  static void Use(LevelSource source);
  /// Use(SourceOf(pack)).
  static void Select(const LevelPack* pack);
  /// Plays one level file on its own, its records under a scratch key.
  static void SelectFile(const std::string& file);
  /// Stars earned in the pack, from its own keys in the store.
  static std::int32_t Stars(const LevelPack& pack);
  /// Copies a pack (a folder or a .zip) into `packsFolder`, named after its id; a pack with that id
  /// there is replaced. `message` says what was done, or why nothing was.
  static bool Install(const std::string& location, const std::string& packsFolder, std::string& message);
};
