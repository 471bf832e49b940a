#pragma once
// A mask behind a popup that closes it: a click hides the mask's own node (and the popup inside it).
// Bound to the click of the Button on its own node.
#include "menus/click_binding.h"
#include "platform/core/component.h"

class MaskClose : public Component {
 public:
  void Awake() override;
  void Start() override;
  /// Hides this node.
  void Close();

 private:
  ClickBinding click_;
};
