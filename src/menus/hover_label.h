#pragma once
// A name for an icon-only button: its label shows while the pointer rests on the button or while it
// is held down, and hides again after.
#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class HoverLabel : public Component {
 public:
  Ref<GameObject> label;  // hidden until the button on this node is hovered or pressed

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Show(bool on);
};
