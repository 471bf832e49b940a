#pragma once
// A level pack: levels anyone can make and share, as a folder or a .zip holding pack.json (id, title,
// author, version, licence, description), levelN.json files and their solutions.json.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LevelPack {
  std::string id;           // lower-case letters, digits and '-', 1 to 40: its mount point and store keys
  std::string title;
  std::string author;
  std::string version;
  std::string licence;
  std::string description;
  std::string location;             // the folder or .zip it was read from
  std::string root;                 // its folder in the resource search path ("packs/<id>")
  std::vector<std::int32_t> levels;  // the numbers of its levelN.json files, ascending
};

/// True for a pack id: 1 to 40 of a-z, 0-9 and '-', not starting with '-'.
bool IsPackId(std::string_view id);
/// Reads pack.json text; nothing with `error` saying which field is missing or wrong and what to write.
std::optional<LevelPack> ReadPackInfo(std::string_view text, std::string& error);
/// pack.json for a pack's fields, as `zorblux-sim pack new` writes it.
std::string PackInfoJson(const LevelPack& pack);
/// The number of "level<N>.json" (N from 1 to 9999, no leading zero); nothing for any other name.
std::optional<std::int32_t> PackLevelNumber(std::string_view fileName);
