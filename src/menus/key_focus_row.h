#pragma once
// A result screen's row of buttons as the keyboard's starting point: while the row is shown, the
// first focus key lands on its first button (Tab, Right, Down) or its last (Shift+Tab, Left, Up);
// from there the UI's focus moves along it (see KeyFocus), and Enter or Space presses the focused one
// as a click would. The pointer takes over: hovering another button drops the focus.
#include "platform/core/component.h"

class KeyFocusRow : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
