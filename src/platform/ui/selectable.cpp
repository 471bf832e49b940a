/*
 * Turns a press and release, or a direct Press call, into OnClicked, and picks the look for the
 * current state.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Selectable::OnPointerUp(const PointerEvent& e) {
  const bool wasPressed = pressed_;
  // Cleared before OnClicked runs, so a click handler already sees the control as released.
  pressed_ = false;
  if (wasPressed && interactable && IsOverSelf(e.screen)) OnClicked();
}

ControlLook Selectable::Look() const {
  // The order ranks the states: pressed while hovered gives scale 0.95, not 1.06.
  if (!interactable) return {kDisabledTint, 1.0f};
  if (pressed_) return {kPressedTint, kPressedScale};
  if (hovered_ || focused_) return {Color::White(), kHoverScale};
  return {};
}

bool Selectable::Press() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  OnClicked();
  return true;
}

bool Selectable::IsOverSelf(Vec2 screen) const {
  auto* ui = world().FindSystem<UiSystem>();
  return ui != nullptr && ui->HitTest(screen) == gameObject();
}
