/*
 * Turns a level number into its resource path, store key, display name and successor, according to
 * where the level comes from. Each of these choices tests the file first, then the pack, so a file
 * wins if both are set; with neither, the game's own levels apply.
 */
#include "round/level_source.h"

#include <algorithm>
#include <filesystem>

#include "round/constants.h"
#include "storage/store_keys.h"

std::string PackKeyPrefix(std::string_view packId) { return "pack:" + std::string(packId) + ":"; }

std::string LevelSource::LevelPath(std::int32_t n) const {
  if (!file.empty()) return {};
  if (!pack.empty()) return root + "/level" + std::to_string(n);
  return std::string(Constants::PATH_LEVELS) + std::to_string(n);
}

std::string LevelSource::KeyPrefix() const {
  if (!file.empty()) return std::string(kLevelFileKeys);
  if (!pack.empty()) return PackKeyPrefix(pack);
  return {};
}

std::int32_t LevelSource::NextLevel(std::int32_t n) const {
  if (!file.empty()) return 0;
  if (pack.empty()) return n + 1;
  // Relies on levels being ascending; n itself need not be listed. With levels 1, 3 and 7, both 3
  // and 4 lead to 7, and 7 leads to 0.
  const auto next = std::upper_bound(levels.begin(), levels.end(), n);
  return next == levels.end() ? 0 : *next;
}

std::string LevelSource::LevelKey(std::int32_t n) const { return KeyPrefix() + store_keys::LevelRecord(n); }

std::string LevelSource::ShareName(std::int32_t n) const {
  if (!file.empty()) return std::to_string(n) + " (" + std::filesystem::path(file).filename().string() + ")";
  if (!pack.empty()) return std::to_string(n) + " (" + (title.empty() ? pack : title) + ")";
  return std::to_string(n);
}

std::string LevelSource::ShortName(std::size_t most) const {
  const std::string name =
      !file.empty() ? std::filesystem::path(file).filename().string() : !pack.empty() ? (title.empty() ? pack : title) : "";
  // Characters are counted by their first byte; a cut never splits a sequence.
  const auto starts = [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; };
  std::size_t count = 0;
  for (char c : name) count += starts(c) ? 1 : 0;
  if (count <= most) return name;
  // Three places go to the dots: with most at 10, a 14-character name keeps 7 characters.
  const std::size_t kept = most > 3 ? most - 3 : 0;
  // The scan stops at the first byte of the first character to drop, so end is a byte offset on a
  // character boundary.
  std::size_t seen = 0, end = 0;
  for (; end < name.size(); ++end)
    if (starts(name[end]) && seen++ == kept) break;
  return name.substr(0, end) + "...";
}
