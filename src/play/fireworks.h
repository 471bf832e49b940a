#pragma once
// The win's fireworks: bursts the particle effect on its own object each time the object is shown
// (the win sequence only shows it).
#include <string>

#include "platform/core/component.h"
#include "platform/base/math.h"

class GameObject;
class World;

class Fireworks : public Component {
 public:
  /// Plays the ParticleEffect on this object, if any.
  void OnEnable() override;
};

/// A hidden fireworks object at `position`: a burst of `sprite` particles fading to `endColor`.
GameObject* MakeFireworks(World& world, Vec3 position, const std::string& sprite, Color endColor);
