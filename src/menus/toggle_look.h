#pragma once
// Shows a toggle's state on its own image: one sprite while on, another while off. Follows the toggle
// every frame, so quiet changes (SetIsOnWithoutNotify) show too.
#include <string>

#include "platform/core/component.h"

class ToggleLook : public Component {
 public:
  std::string onSprite = "button-round-pressed";
  std::string offSprite = "button-round";

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

  /// "onSprite", "offSprite".
  void ReadFields(FieldReader& reader) override;

 private:
  void Apply();
};
