#pragma once
// Back to level select.
#include "menus/btn_in_game.h"

class BtnBackToLevel : public BtnInGame {
 public:
  /// Scene "Level", with normal time (the button is also on the pause panel).
  void OnClick() override;
};
