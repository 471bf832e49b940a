#pragma once
// Restart: the same level again, at normal speed and without the loading overlay.
#include "menus/btn_in_game.h"

class BtnReset : public BtnInGame {
 public:
  /// Time scale 1, GameController::isRestart set, scene "Game".
  void OnClick() override;
};
