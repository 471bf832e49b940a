#pragma once
// The proven shot of a level as assets/Levels/solutions.json keeps it (the shot that wins it, found by
// `zorblux-sim solve`): where the release is, in world units, and how many frames after the input is
// armed the press comes. The hint shows it; the tools write and check the file.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/math.h"

struct LevelSource;

struct StoredShot {
  Vec2 release;                 // world units
  std::int32_t waitFrames = 0;  // frames from the arming to the press (0: at once)

  /// Level `level`'s entry of the solutions file at `path` (bounded, strict on the two fields used);
  /// nothing, with `error`, when the file or the entry cannot be read.
  static std::optional<StoredShot> Read(const std::string& path, std::int32_t level, std::string& error);
  /// The same from the text of a solutions file; `name` names it in `error`.
  static std::optional<StoredShot> Parse(const std::string& text, const std::string& name, std::int32_t level,
                                         std::string& error);
  /// The shot of level `level` of `source`: the shipped solutions for the game's own levels, the
  /// pack's own solutions.json (read through the resource search path, so from a .zip too) for a
  /// pack's. A level file played on its own has none.
  static std::optional<StoredShot> Of(const LevelSource& source, std::int32_t level, std::string& error);
  /// The shipped solutions file.
  static std::string ShippedPath();
};
