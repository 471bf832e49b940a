#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Selectable::OnPointerUp(const PointerEvent& e) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (wasPressed && interactable && IsOverSelf(e.screen)) OnClicked();
}

bool Selectable::IsOverSelf(Vec2 screen) const {
  auto* ui = world().FindSystem<UiSystem>();
  return ui != nullptr && ui->HitTest(screen) == gameObject();
}
