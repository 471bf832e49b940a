#pragma once
// The win's fireworks: bursts the particle effect on its own object each time the object is shown
// (the win sequence only shows it).
#include "platform/component.h"

class Fireworks : public Component {
 public:
  /// Plays the ParticleEffect on this object, if any.
  void OnEnable() override;
};
