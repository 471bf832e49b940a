/*
 * Keeps the switch's state, notifying through SetIsOn but not when fields are read.
 */
#include "platform/ui/toggle.h"

#include "platform/core/component_registry.h"

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

void Toggle::ReadFields(FieldReader& reader) {
  reader.Read("isOn", isOn_);
  interactable.ReadFrom(reader, "interactable");
}

ControlLook Toggle::Look() const {
  ControlLook look = Selectable::Look();
  // Multiplies the tints, so both states show: pressed while off gives red 0.78 * 0.45 = 0.351.
  if (!isOn_) look.tint = {look.tint.r * kOffTint.r, look.tint.g * kOffTint.g, look.tint.b * kOffTint.b, look.tint.a * kOffTint.a};
  return look;
}
