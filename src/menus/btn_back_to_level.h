#pragma once
// Back to level select.
#include "menus/btn_in_game.h"

class BtnBackToLevel : public BtnInGame {
 public:
  /// Scene "Level" (the time scale unchanged).
  void OnClick() override;
};
