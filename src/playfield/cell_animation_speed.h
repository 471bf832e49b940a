#pragma once
// Decorations of one kind animate at different paces: at start the object's animator gets a random
// playback speed.
#include "platform/tween/animator.h"
#include "platform/core/component.h"

class CellAnimationSpeed : public Component {
 public:
  static constexpr float kMinSpeed = 0.1f;
  static constexpr float kMaxSpeed = 0.8f;

  /// Draws the animator's speed uniformly in [kMinSpeed, kMaxSpeed].
  void Start() override;

 private:
  Ref<Animator> m_Animator;
};
