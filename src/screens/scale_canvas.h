#pragma once
// Sets the canvas scaler's match weight once, when the canvas is created, from a reference aspect
// ratio: a screen relatively longer than the reference matches the height (1) for a landscape
// reference and the width (0) for a portrait one; any other screen keeps the scene's weight.
// Later size changes are not followed (SetCanvasScale does that).
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"

class CanvasScaler;

class ScaleCanvas : public Component {
 public:
  Vec2 baseAspectRatio{16.0f, 9.0f};  // reference aspect, x by y
  Ref<CanvasScaler> canvasScaler;     // looked up on this object when the decision is made

  /// The match weight for a `width` by `height` pixel screen against `base`: 1, 0, or `current`
  /// when the screen does not reach past the reference's proportions.
  static float MatchFor(Vec2 base, int width, int height, float current);

  /// Decides before any start-up of the scene.
  void Awake() override;
  /// "baseAspectRatio".
  void ReadFields(FieldReader& reader) override;
};
