#pragma once
// Restart: the same level again, at normal speed and without the loading overlay.
#include "menus/btn_in_game.h"

class BtnReset : public BtnInGame {
 public:
  /// Restart().
  void OnClick() override;
  /// Time scale 1, the session's isRestart set, scene "Game".
  static void Restart();
};
