#pragma once
// Shot power on the aim: a thick bar from the ball along the aim line whose length grows with the
// speed the release would give, reaching a tick across the line (the cap) at full power, where the
// drag stops adding speed. Drawn beside the aim line, which keeps running to the finger.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"

class LineRenderer;

class AimGauge : public Component {
 public:
  Ref<LineRenderer> power;  // the bar, two points; set with the scene
  Ref<LineRenderer> cap;    // the tick at full power, two points; set with the scene
  Color weakColor{0.36f, 0.94f, 1.0f, 0.95f};  // the bar below full power, fainter the weaker
  Color fullColor{1.0f, 0.82f, 0.25f, 1.0f};  // the bar, and the tick, at full power
  Color capColor{1.0f, 1.0f, 1.0f, 0.75f};    // the tick below full power
  float capHalfLength = 0.2f;                 // world units either side of the line

  /// The bar and tick for a release at `pointer` with the ball at `ball` (world units): speed as the
  /// release computes it, against `maxSpeed`. Nothing shows for a release that would cancel.
  void Show(Vec2 ball, Vec2 pointer, float maxSpeed);
  void Hide();
  /// Share of full power the bar shows, 0 to 1 (0 while hidden).
  float Fraction() const { return fraction_; }

  /// "power", "cap", "weakColor", "fullColor", "capColor", "capHalfLength".
  void ReadFields(FieldReader& reader) override;

 private:
  float fraction_ = 0.0f;
};
