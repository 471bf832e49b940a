#pragma once
// Back to the main menu, at normal speed. Bound to the click of the Button on its own node.
#include "menus/click_binding.h"
#include "platform/core/component.h"

class BtnBackToMain : public Component {
 public:
  void Awake() override;
  void Start() override;
  /// Time scale 1, scene "Menu".
  void OnClick();

 private:
  ClickBinding click_;
};
