#pragma once
// What the hint knows across scene loads, owned by the world like its session: the losses in a row on
// the level last played (the hint is offered after kLossesForHint), and the level whose hint is on.
// Levels are named by LevelSource::LevelKey, so level 1 of a pack is never the game's level 1.
#include <cstdint>
#include <string>

#include "platform/core/world.h"

class HintState : public WorldSystem {
 public:
  static constexpr std::int32_t kLossesForHint = 3;

  explicit HintState(World&) {}
  static HintState& Of(World& world) { return world.System<HintState>(); }

  std::string level;             // the level the losses are counted on
  std::int32_t lossesInRow = 0;  // losses in a row on `level`; a win or another level starts again
  std::string shownFor;          // the level whose proven shot is shown; "": none

  void Lost(const std::string& on) {
    lossesInRow = on == level ? lossesInRow + 1 : 1;
    level = on;
  }
  void Won(const std::string& on) {
    level = on;
    lossesInRow = 0;
  }
  /// The free hint is offered on `on`.
  bool Offered(const std::string& on) const { return on == level && lossesInRow >= kLossesForHint; }
};
