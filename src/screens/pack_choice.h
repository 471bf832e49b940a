#pragma once
// A row of the level packs screen: pressing it makes its pack (or the game's own levels) the one level
// select shows and plays.
#include <optional>

#include "levels/level_pack.h"
#include "platform/core/component.h"

class PackChoice : public Component {
 public:
  std::optional<LevelPack> pack;  // none: the game's own levels

  void Start() override;
  /// Level select on this pack's levels.
  void OnClick();
};
