#pragma once
// Next level: the level after this one, entered afresh (with the loading overlay). After the last
// level it shows the ending instead, when the scene gives one; without it the button is disabled there.
#include "menus/btn_in_game.h"
#include "platform/base/object_ref.h"

class BtnNextLevel : public BtnInGame {
 public:
  Ref<GameObject> endingObj;  // shown by a click on the last level; optional

  /// Makes its Button non-interactable when GameValue.LevelOrder is Constants::MAX_LEVEL and there
  /// is no ending to show.
  void Start() override;
  /// From the last level on, with an ending: shows endingObj. Otherwise LevelOrder + 1, isRestart cleared, scene
  /// "Game" (the time scale unchanged).
  void OnClick() override;
};
