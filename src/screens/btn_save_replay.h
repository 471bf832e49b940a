#pragma once
// SAVE REPLAY on the win and lose screens: keeps the attempt just played as a replay file in the data
// directory's replays folder (ReplayShelf) and says so in a toast naming the file.
#include <string>

#include "menus/btn_in_game.h"

class BtnSaveReplay : public BtnInGame {
 public:
  /// Writes the replay; the path written, "" when it could not (one log line, a toast saying so).
  std::string Save();
  void OnClick() override { Save(); }
};
