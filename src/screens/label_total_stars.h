#pragma once
// The ending's star count: "<total> / <most>" of every level's best stars, read each time it shows,
// so the win that just ended the game is counted.
#include "platform/core/component.h"

class LabelTotalStars : public Component {
 public:
  void OnEnable() override;
};
