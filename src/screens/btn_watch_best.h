#pragma once
// The watch button on a level of level select: shown only when the level's best run is kept
// (ReplayShelf), it asks the game to watch that replay. The request travels as a file dropped on the
// window does (the world's dropped files), so the program that runs the window plays it.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

class BtnWatchBest : public Component {
 public:
  std::int32_t level = 0;  // the level whose best run it plays
  std::string pack;        // the id of the pack it is a level of; "" for the game's own

  /// Hides the button when no best run of `level` is kept, else binds its click.
  void Start() override;
  /// Asks for the best run to be watched.
  void OnClick();
};
