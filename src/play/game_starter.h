#pragma once
#include "platform/core/component.h"

/// The start scene's only job: hop to the splash screen.
class GameStarter : public Component {
 public:
  void Start() override;
};
