#pragma once
// Keys that press a screen's buttons, so a level plays without the mouse: R restarts, N goes on from
// the win panel, and so does Enter while no control has the keyboard focus. A key presses the first of its buttons that the player could press now (shown and
// interactable). A binding with a `when` test runs its `press` instead, while the test holds (R during
// a shot, when no panel with a restart button is up: a hidden panel's buttons are not bound yet).
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/input_events.h"
#include "platform/base/object_ref.h"

class Button;

class ShortcutKeys : public Component {
 public:
  struct Binding {
    Key key = Key::Unknown;
    Ref<Button> button;
    std::function<bool()> when;
    std::function<void()> press;
    bool yieldsToFocus = false;  // Enter and Space press the focused control instead, while one is shown
  };
  std::vector<Binding> bindings;  // in order of preference for each key

  void Update() override;
};
