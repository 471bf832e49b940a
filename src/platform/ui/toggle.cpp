#include "platform/ui/toggle.h"

#include "platform/core/component_registry.h"

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

void Toggle::ReadFields(FieldReader& reader) {
  reader.Read("isOn", isOn_);
  reader.Read("interactable", interactable);
}
