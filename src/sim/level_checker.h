#pragma once
// The level checker a designer and CI run. Structural lints from the level model and the level as
// built on the default 450x800 window: objects under the HUD, path references no path has, more
// crystals required than present, milestones missing or reversed, the ball starting inside or
// touching an object, objects reaching outside the arena, more than two portals. Then play gates from
// the level's stored solution and its neighbourhood (no full search): the stored shot wins and lies on
// the canvas; the winning and 3-star runs of directions around it; over a 1 degree ring of the same
// drag and wait, clearly more directions earning 2 stars than 3 (when the winning run is at least a
// degree); two solids that touch where the shot or a neighbour bounces; its seeds; its timing window on
// moving levels; and the 3-star milestone against the fastest win: the best time the solver's search
// stored, or a faster win that a ring over the whole canvas at release frames through the first two
// seconds finds.
//
// The 3-star milestone must lie above the best time and at most LevelGates::StarMargin above it
// (0.2 s plus 20% of the best time): close enough that three stars ask for the fastest line, far
// enough that a player's shot, not only the solver's, can make it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/solutions_file.h"

struct LevelData;

struct CheckOptions {
  int seeds = 10;
  float maxSeconds = 30.0f;
  std::shared_ptr<const LevelData> model;  // the level file's model; null: the shipped level
};

struct LevelCheck {
  std::int32_t level = 0;
  std::vector<std::string> problems;  // lints and failed gates, one line each
  std::string figures;                // what was measured, one line
  bool Passed() const { return problems.empty(); }
};

/// Checks level `level` (options.model when given, else the shipped file).
LevelCheck CheckLevel(std::int32_t level, const std::optional<StoredSolution>& solution, const CheckOptions& options);
