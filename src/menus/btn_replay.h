#pragma once
// Replay: the game scene again, replaying the last launch. It belongs on the result screens, where a
// launch has been recorded.
#include "menus/btn_in_game.h"

class BtnReplay : public BtnInGame {
 public:
  /// Asks for a replay of GameValue.replayData and loads scene "Game" (isRestart and the time scale
  /// unchanged). Without a recorded launch it logs an error and stays.
  void OnClick() override;
};
