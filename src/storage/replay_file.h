#pragma once
// A kept attempt as a small JSON file of its own (.zorblux-replay): the level it was made on (its
// number, a pack's id once there are packs, and the SHA-256 of the level file's bytes), the seed of the
// game's random source, every launch of the attempt (the shot, then each revive's shot) and what the
// attempt claims it did. The launches are what a player's pointer did, so the game's own headless core
// can play the attempt again and see whether the claim holds; docs/replays.md describes the format.
//
// Reading is strict and bounded, since these files are passed around: regular files only, at most
// kMaxFileBytes, nesting at most kMaxDepth, no unknown keys, every value in its range.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

struct ReplayFile {
  static constexpr std::int32_t kFormatVersion = 1;
  static constexpr std::string_view kExtension = ".zorblux-replay";

  static constexpr std::size_t kMaxFileBytes = 16 * 1024;  // a real file is a few hundred bytes
  static constexpr int kMaxDepth = 4;                      // object, launches, launch, release
  static constexpr std::size_t kMaxLaunches = 2;           // the shot and its one revive
  static constexpr std::int32_t kMaxFrame = 36000;         // 10 minutes at 60 frames a second
  static constexpr float kMaxSeconds = 120.0f;             // game time of an attempt's flight
  static constexpr std::int32_t kMaxLevel = 9999;
  // The canvas a release is kept on: the game's default window, pixels from its top-left corner, y down.
  static constexpr float kCanvasWidth = 450.0f;
  static constexpr float kCanvasHeight = 800.0f;

  enum class Outcome : std::uint8_t { Win, Lose };

  struct Launch {
    Vec2 release;            // canvas pixels where the pointer was released
    std::int32_t frame = 0;  // frames at 60 a second from the input's arming to the press
    bool operator==(const Launch&) const = default;
  };

  struct Claim {
    Outcome outcome = Outcome::Lose;
    float time = 0.0f;       // the attempt's game time when it was decided, seconds
    std::int32_t stars = 0;  // 1 to 3 for a win, 0 for a loss
    bool operator==(const Claim&) const = default;
  };

  std::int32_t format = kFormatVersion;
  std::string game;               // the game's version that made it
  std::int32_t level = 0;         // the level's number
  std::optional<std::string> pack;  // the level pack's id; none for the shipped levels
  // The name (no folder) of a level file played on its own (zorblux --level-file); none otherwise.
  // Never with a pack: such a replay is only ever checked against a level file.
  std::optional<std::string> levelFile;
  std::string levelSha256;        // of the level file's bytes, 64 lowercase hex digits
  std::uint64_t seed = 0;         // of the game's random source for the attempt
  bool restart = false;           // the level was entered by a restart (no loading overlay)
  std::vector<Launch> launches;   // the shot first, then each revive's
  Claim claim;

  bool operator==(const ReplayFile&) const = default;

  /// "win", "lose".
  static const char* OutcomeName(Outcome outcome);

  /// The file's text: one JSON object, floats with 9 significant digits so they read back exactly.
  std::string ToText() const;
  /// Reads a file's text; nothing, with `error` saying what is wrong, when it is not a replay this
  /// version reads (too big, too deep, not JSON, an unknown or missing key, a value out of range, a
  /// newer format).
  static std::optional<ReplayFile> Parse(std::string_view text, std::string& error);
  /// Reads a file (regular files only, at most kMaxFileBytes) and parses it.
  static std::optional<ReplayFile> Read(const std::string& path, std::string& error);
  /// Writes the file whole or not at all: a temporary file beside `path`, flushed to the disk, then
  /// renamed over it, so a kill at any moment leaves the old file or the new one. False with `error`.
  bool Write(const std::string& path, std::string& error) const;
  /// True when `name` (a file name, no folder) is a temporary file Write makes beside a replay file:
  /// "." + the replay's name + "." + six letters or digits.
  static bool IsTemporaryName(std::string_view name);

  /// `name` as a replay's level file may hold it: a control byte, '/' or '\\' becomes '_', and it is cut to
  /// kMaxLevelFileName bytes (never inside a UTF-8 sequence).
  static std::string LevelFileName(std::string_view name);
  static constexpr std::size_t kMaxLevelFileName = 255;

  /// A file's bytes read bounded (regular files only, at most `maxBytes`); nothing with `error` set.
  static std::optional<std::string> ReadBounded(const std::string& path, std::size_t maxBytes, std::string& error);
};
