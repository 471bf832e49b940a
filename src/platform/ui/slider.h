#pragma once
// A horizontal slider with a value between minValue and maxValue (a progress bar when not
// interactable). Pressing or dragging on it sets the value from the pointer's place along it, left
// (minValue) to right (maxValue). Every change of Value raises onValueChanged with the new value.
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  UiEvent<float> onValueChanged;

  float Value() const { return value_; }
  /// Clamped to the range; raises onValueChanged when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// The value as a fraction of the range, 0 to 1.
  float NormalizedValue() const;

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;

  /// "minValue", "maxValue", "value", "interactable".
  void ReadFields(FieldReader& reader) override;

 private:
  float Clamp(float value) const;
  void SetFromPointer(Vec2 screen);
  float value_ = 0.0f;
};
