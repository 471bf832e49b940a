/*
 * Draws how strong a shot would be if the pointer were released now. Show takes the launch speed
 * from InputController, turns it into a share of the maximum, and sizes the bar and places the
 * tick from that; a speed of zero goes to Hide instead.
 */
#include "input/aim_gauge.h"

#include <cmath>

#include "input/input_controller.h"
#include "platform/core/component_registry.h"
#include "platform/render/line_renderer.h"
#include "round/constants.h"

void AimGauge::Show(Vec2 ball, Vec2 pointer, float maxSpeed) {
  const Vec2 aim = pointer - ball;
  const float speed = InputController::LaunchSpeed(aim.SqrLength(), maxSpeed);
  LineRenderer* bar = power.Get();
  LineRenderer* tick = cap.Get();
  // Negated so that NaN also hides the gauge, and so the division by maxSpeed below never sees
  // zero.
  if (!(speed > 0.0f) || !(maxSpeed > 0.0f)) {
    Hide();
    return;
  }
  // Full power at the drag whose speed reaches the cap: speed = distance squared x multiplier.
  const float capDistance = std::sqrt(maxSpeed / Constants::SPEED_MULTIPLIER);
  const Vec2 direction = aim.Normalized();
  fraction_ = mathf::Clamp01(speed / maxSpeed);
  const bool full = fraction_ >= 1.0f;
  if (bar != nullptr) {
    bar->SetEnabled(true);
    bar->SetPosition(0, {ball, 0.0f});
    // Length follows speed, not drag: at half of capDistance the speed is a quarter of the
    // maximum, so the bar covers a quarter of the way.
    bar->SetPosition(1, {ball + direction * (capDistance * fraction_), 0.0f});
    // Brighter as it grows; gold once the drag reaches the cap.
    Color shade = weakColor;
    shade.a *= mathf::Lerp(0.55f, 1.0f, fraction_);
    bar->startColor = bar->endColor = full ? fullColor : shade;
  }
  if (tick != nullptr) {
    const Vec2 at = ball + direction * capDistance;
    // The aim direction turned by 90 degrees: (1, 0) gives (0, 0.2) with the default half length.
    const Vec2 across{-direction.y * capHalfLength, direction.x * capHalfLength};
    tick->SetEnabled(true);
    tick->SetPosition(0, {at - across, 0.0f});
    tick->SetPosition(1, {at + across, 0.0f});
    tick->startColor = tick->endColor = full ? fullColor : capColor;
  }
}

void AimGauge::Hide() {
  fraction_ = 0.0f;
  if (LineRenderer* bar = power.Get()) bar->SetEnabled(false);
  if (LineRenderer* tick = cap.Get()) tick->SetEnabled(false);
}

void AimGauge::ReadFields(FieldReader& reader) {
  reader.Read("power", power);
  reader.Read("cap", cap);
  reader.Read("weakColor", weakColor);
  reader.Read("fullColor", fullColor);
  reader.Read("capColor", capColor);
  reader.Read("capHalfLength", capHalfLength);
}
