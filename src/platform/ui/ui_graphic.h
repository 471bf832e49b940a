#pragma once
// Base of the UI parts that draw: a colour, and whether a press on the part stops at it. A raycast
// target takes presses over its rectangle (for itself or for a control above it in the hierarchy) and
// keeps them from what lies below, the playfield included. Hidden or disabled graphics take nothing.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/ui/ui_field.h"

class Graphic : public Component {
 public:
  Color color = Color::White();
  UiField<bool> raycastTarget{true};

  /// Sets only the alpha (0 to 1) of the colour, keeping red, green and blue.
  void SetAlpha(float alpha) { color.a = alpha; }

 protected:
  /// "color", "raycastTarget".
  void ReadGraphicFields(FieldReader& reader);
};
