#include "menus/shortcut_keys.h"

#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {
bool Pressable(const Button& button) { return button.interactable && button.gameObject()->ActiveInHierarchy(); }
}  // namespace

void ShortcutKeys::Update() {
  Key handled = Key::Unknown;
  for (const Binding& b : bindings) {
    if (b.key == handled || !world().GetKeyDown(b.key)) continue;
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
