/*
 * Turns a press and a release into OnClicked. The object must be interactable at both moments, and
 * the release must hit this same object.
 */
#include "platform/selectable.h"

#include "platform/game_object.h"
#include "platform/ui_system.h"
#include "platform/world.h"

void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Selectable::OnPointerUp(const PointerEvent& e) {
  const bool wasPressed = pressed_;
  // Cleared whatever the outcome, so one press gives at most one click.
  pressed_ = false;
  if (wasPressed && interactable && IsOverSelf(e.screen)) OnClicked();
}

bool Selectable::IsOverSelf(Vec2 screen) const {
  auto* ui = world().FindSystem<UiSystem>();
  return ui != nullptr && ui->HitTest(screen) == gameObject();
}
