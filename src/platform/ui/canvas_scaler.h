#pragma once
// Scales a canvas laid out for a reference resolution to the screen. The match weight blends between
// scaling with the screen's width (0) and with its height (1), on a logarithmic scale so that 0.5
// gives the geometric mean of the two ratios.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/ui/ui_field.h"

class CanvasScaler : public Component {
 public:
  UiField<Vec2> referenceResolution{{1080, 1920}};  // canvas units the layout was made for
  UiField<float> matchWidthOrHeight{0.0f};         // 0 width, 1 height, between: a blend

  /// Screen pixels per canvas unit on the current screen.
  float ScaleFactor() const;
  /// The same for a given screen size in pixels; 1 when a size or the reference is not positive.
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);

  /// "referenceResolution", "matchWidthOrHeight".
  void ReadFields(FieldReader& reader) override;
};
