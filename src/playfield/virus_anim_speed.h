#pragma once
// Identical decorations start their animations out of step: the object's animator is enabled after a
// random delay (the template leaves it disabled).
#include "platform/core/component.h"

class VirusAnimSpeed : public Component {
 public:
  static constexpr float kMaxDelay = 1.0f;  // seconds of game time

  /// Starts a one-shot timer of a delay drawn uniformly in [0, kMaxDelay] that calls StartAnim.
  void Start() override;

 private:
  void StartAnim();
};
