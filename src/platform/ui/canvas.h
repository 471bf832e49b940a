#pragma once
// The root of a UI tree, drawn over the playfield and covering the whole screen. Its rectangle is the
// screen divided by the scale factor of a CanvasScaler on the same object (1 without one).
// Canvases with a higher sortingOrder lie on top; among equal orders, the one made later.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/core/world.h"
#include "platform/ui/ui_field.h"

class Canvas : public Component {
 public:
  UiField<int> sortingOrder{0};

  /// Screen pixels per canvas unit (from the CanvasScaler; 1 without one).
  float ScaleFactor() const;
  /// The canvas's size in canvas units.
  Vec2 Size() const;
  /// (0, 0, width, height) in canvas units.
  Rect CanvasRectangle() const;
  /// Screen pixels (y down, as pointer events give them) to canvas units (y up).
  Vec2 ScreenToCanvas(Vec2 screen) const;
  /// A canvas with no canvas above it.
  bool IsRootCanvas() const;

  /// Makes sure the world's UI system (the pointer hit tester) exists.
  void Awake() override;
  /// "sortingOrder".
  void ReadFields(FieldReader& reader) override;
};
