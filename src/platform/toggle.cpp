/*
 * Keeps an on/off state; SetIsOn notifies listeners only on a change, ReadFields never does.
 */
#include "platform/toggle.h"

#include "platform/component_registry.h"

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

void Toggle::ReadFields(FieldReader& reader) {
  reader.Read("isOn", isOn_);
  reader.Read("interactable", interactable);
}
