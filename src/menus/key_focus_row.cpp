#include "menus/key_focus_row.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

void KeyFocusRow::OnEnable() { world().System<UiSystem>().Focus().AddStartScope(gameObject()); }

void KeyFocusRow::OnDisable() {
  if (auto* ui = world().FindSystem<UiSystem>()) ui->Focus().RemoveStartScope(gameObject());
}

Button* KeyFocusRow::Focused() const {
  const auto* ui = world().FindSystem<UiSystem>();
  Selectable* focused = ui != nullptr ? ui->Focus().Focused() : nullptr;
  if (focused == nullptr || focused->gameObject()->Parent() != gameObject()) return nullptr;
  return dynamic_cast<Button*>(focused);
}
