/*
 * Each frame goes through the bindings in list order and lets the pressed keys act. A binding that
 * cannot act is passed over, which gives a later one for the same key its turn.
 */
#include "menus/shortcut_keys.h"

#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/ui_system.h"

namespace {
bool Pressable(const Button& button) { return button.interactable && button.gameObject()->ActiveInHierarchy(); }

bool FocusShown(World& world) {
  const UiSystem* ui = world.FindSystem<UiSystem>();
  return ui != nullptr && ui->Focus().Shown() && ui->Focus().Focused() != nullptr;
}
}  // namespace

void ShortcutKeys::Update() {
  Key handled = Key::Unknown;
  for (const Binding& b : bindings) {
    if (b.key == handled || !world().GetKeyDown(b.key)) continue;
    if (b.yieldsToFocus && FocusShown(world())) continue;
    // A binding with a test never falls back to its button, even when the test fails.
    if (b.when) {
      if (!b.when() || !b.press) continue;
      handled = b.key;  // one press a key a frame: the scene may be on its way out
      b.press();
      continue;
    }
    Button* button = b.button.Get();
    if (button == nullptr || !Pressable(*button)) continue;
    handled = b.key;
    button->onClick.Invoke();
  }
}
