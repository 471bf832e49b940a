#pragma once
// The win screen's record stamp, and the one part of the win screen that saves progress: when it
// starts it raises "max-level", stores the level's record when the time beats it (and pops the stamp
// in), and raises "max-chapter". Its node carries the stamp's image.
#include "platform/component.h"

class NewRecordStamp : public Component {
 public:
  static constexpr float kPopSeconds = 0.5f;   // fade-in and shrink of the stamp
  static constexpr float kStartScale = 3.0f;   // the stamp shrinks from this to 1

  /// Saves the win of GameValue::LevelOrder (stars GameStar, time GameTime); nothing after a loss or
  /// in a replay.
  void Start() override;
};
