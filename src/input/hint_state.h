#pragma once
// What the hint knows across scene loads, owned by the world like its session: the losses in a row on
// the level last played (the hint is offered after kLossesForHint), and the level whose hint is on.
#include <cstdint>

#include "platform/core/world.h"

class HintState : public WorldSystem {
 public:
  static constexpr std::int32_t kLossesForHint = 3;

  explicit HintState(World&) {}
  static HintState& Of(World& world) { return world.System<HintState>(); }

  std::int32_t level = 0;        // the level the losses are counted on
  std::int32_t lossesInRow = 0;  // losses in a row on `level`; a win or another level starts again
  std::int32_t shownFor = 0;     // the level whose proven shot is shown; 0: none

  void Lost(std::int32_t on) {
    lossesInRow = on == level ? lossesInRow + 1 : 1;
    level = on;
  }
  void Won(std::int32_t on) {
    level = on;
    lossesInRow = 0;
  }
  /// The free hint is offered on `on`.
  bool Offered(std::int32_t on) const { return on == level && lossesInRow >= kLossesForHint; }
};
