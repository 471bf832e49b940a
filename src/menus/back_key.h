#pragma once
// Esc, or a device's Back key, goes back one step: it presses the first of `buttons` that is shown
// and interactable, as a click would, so the key does exactly what that button does (an open panel's
// close, the way home with its time scale). When none is shown it shows `fallbackPanel`, if set: the
// main menu's quit question.
#include <initializer_list>
#include <vector>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class Button;

class BackKey : public Component {
 public:
  std::vector<Ref<Button>> buttons;  // by preference: open panels' closes first, the way home last
  Ref<GameObject> fallbackPanel;     // shown when no button takes the key; empty: nothing more

  /// A scene's "BackKey" object taking the Button of each node in order (a null node, or one
  /// without a Button, is left out), with `fallbackPanel`.
  static BackKey* Create(World& world, std::initializer_list<GameObject*> buttonNodes,
                         GameObject* fallbackPanel = nullptr);

  /// On Esc or Back this frame: presses a button, else shows fallbackPanel.
  void Update() override;

  /// Whether Esc or Back went down this frame.
  static bool Pressed(const World& world);
  /// Clicks `button` without the pointer: its click sound, then its listeners. False (and nothing
  /// done) while it is hidden, disabled or not interactable.
  static bool Press(Button& button);
};
