/*
 * Maps the pointer's place along the slider to a value kept within the range. Presses and drags go
 * through SetFromPointer to SetValue, which raises the event, while ReadFields and
 * SetValueWithoutNotify store the value silently. Changing minValue or maxValue directly does not
 * clamp the stored value again.
 */
#include "platform/ui/slider.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

float Slider::Clamp(float value) const {
  // std::clamp needs the lower bound first, so sorting the ends lets a reversed range such as 10
  // to 0 work.
  return std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::SetValue(float value) {
  const float v = Clamp(value);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

float Slider::NormalizedValue() const {
  // Equal ends would divide by zero. A reversed range also works: 7 in 10 to 0 gives -3 / -10 =
  // 0.3.
  return maxValue == minValue ? 0.0f : mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (interactable) SetFromPointer(e.screen);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
  if (IsPressed() && interactable) SetFromPointer(e.screen);
}

void Slider::SetFromPointer(Vec2 screen) {
  const Canvas* canvas = nullptr;
  for (const GameObject* o = gameObject(); o != nullptr; o = o->Parent())
    if (const auto* c = o->GetComponent<Canvas>()) canvas = c;  // the topmost one
  if (canvas == nullptr) return;
  const Rect r = UiFrameOf(*gameObject()).CanvasRect();
  if (!(r.width > 0)) return;
  // With r.x 100 and width 200, a pointer at canvas x 150 gives 0.25, so a range of 0 to 10 yields
  // 2.5.
  const float t = mathf::Clamp01((canvas->ScreenToCanvas(screen).x - r.x) / r.width);
  SetValue(mathf::Lerp(minValue, maxValue, t));
}

void Slider::ReadFields(FieldReader& reader) {
  reader.Read("minValue", minValue);
  reader.Read("maxValue", maxValue);
  float v = value_;
  reader.Read("value", v);
  value_ = Clamp(v);
  interactable.ReadFrom(reader, "interactable");
}
