#pragma once
// Next level: the level after this one, entered afresh (with the loading overlay). Disabled on the
// last level.
#include "menus/btn_in_game.h"

class BtnNextLevel : public BtnInGame {
 public:
  /// Makes its Button non-interactable when GameValue::LevelOrder is Constants::MAX_LEVEL.
  void Start() override;
  /// LevelOrder + 1, isRestart cleared, scene "Game" (the time scale unchanged).
  void OnClick() override;
};
