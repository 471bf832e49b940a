#pragma once
// The keyboard's way along a row of buttons (a result screen's): Left and Right move the focus over
// the row's shown buttons, in child order (the first key focuses the first or the last), Enter or
// Space presses the focused one as a click would. The pointer takes over: hovering another button
// of the row drops the focus.
#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class Button;

class KeyFocusRow : public Component {
 public:
  void Update() override;
  void OnDisable() override;

  /// The focused button, or nullptr.
  Button* Focused() const { return focused_.Get(); }

 private:
  void Focus(Button* button);
  Ref<Button> focused_;
};
