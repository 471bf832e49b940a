#include "paths/path_tween.h"

#include <cmath>

PathTween::PathTween(GameObject& movedObject_, Kind kind_, Vec3 from_, Vec3 to_, Style style_, float duration_)
    : movedObject(&movedObject_),
      kind(kind_),
      from(from_),
      to(to_),
      style(style_),
      duration(duration_),
      rate(duration_ > 0.0f ? 1.0f / duration_ : 1000.0f) {
  movedObject_.SetStepInterpolation(true);  // stepped by the physics clock: drawn between the steps
}

void PathTween::Step(float delta) {
  factor = factor + rate * delta;
  if (style == Style::Loop) {
    // A loop only plays backward from a restored reverse state; it wraps at 0 as it does at 1
    // instead of sticking at its start.
    if (factor > 1.0f || factor < 0.0f) factor = factor - std::floor(factor);
  } else if (factor > 1.0f) {
    factor = 1.0f - (factor - std::floor(factor));
    rate = -rate;
  } else if (factor < 0.0f) {
    factor = -factor;
    factor = factor - std::floor(factor);
    rate = -rate;
  }
  Apply();
}

void PathTween::Apply() const {
  GameObject* object = movedObject.Get();
  if (object == nullptr) return;
  const float v = mathf::Clamp01(factor);
  if (kind == Kind::Position) {
    object->SetLocalPosition(from * (1.0f - v) + to * v);
  } else {
    object->SetLocalRotation(from.z + (to.z - from.z) * v);
  }
}

void PathTween::SetDirection(int direction) {
  const float size = std::fabs(rate);
  rate = direction == -1 ? -size : size;
}
