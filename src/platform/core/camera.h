#pragma once
// Orthographic camera: shows 2 * orthographicSize world units of height, centred on its object,
// with the width that the screen's aspect gives.
#include "platform/core/component.h"
#include "platform/base/math.h"

class Camera : public Component {
 public:
  float orthographicSize = 5.0f;  // half-height in world units
  Color backgroundColor{0.04f, 0.05f, 0.12f, 1.0f};

  /// The live camera tagged "MainCamera", else the first live camera; nullptr if none.
  static Camera* Main();

  float HalfHeight() const { return orthographicSize; }
  float HalfWidth() const;
  /// Screen pixels (y down, over Screen::Width/Height) to world units.
  Vec2 ScreenToWorldPoint(Vec2 screen) const;
  /// The same on a screen of `width` x `height` pixels instead of the real one.
  Vec2 ScreenToWorldPointOn(Vec2 screen, int width, int height) const;
  Vec2 WorldToScreenPoint(Vec2 world) const;

  void ReadFields(FieldReader& reader) override;
  void OnEnable() override;
  void OnDisable() override;
};
