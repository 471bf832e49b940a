/*
 * Registers its node as a focus starting point while enabled.
 */
#include "menus/key_focus_row.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

void KeyFocusRow::OnEnable() { world().System<UiSystem>().Focus().AddStartScope(gameObject()); }

void KeyFocusRow::OnDisable() {
  // With no UI system there is nothing to unregister from.
  if (auto* ui = world().FindSystem<UiSystem>()) ui->Focus().RemoveStartScope(gameObject());
}
