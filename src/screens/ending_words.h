#pragma once
// The ending's words, read from the progress each time it shows: "You have finished all 72 levels"
// only when every level has been won, else how many are won so far (the last level can be played
// first, from the command line or a shared save).
#include <cstdint>
#include <string>

#include "platform/core/component.h"

class EndingWords : public Component {
 public:
  void OnEnable() override;
  /// The words for `won` levels won of `levels`.
  static std::string Words(std::int32_t won, std::int32_t levels);
  /// Levels 1 to `levels` with a stored win (a record of at least one star).
  static std::int32_t LevelsWon(std::int32_t levels);
};
