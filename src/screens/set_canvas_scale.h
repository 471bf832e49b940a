#pragma once
// Sets the canvas scaler's match weight every frame from the screen's width-to-height ratio: 1 (match
// the height) above kRatioThreshold, 0.5 at or below it (very tall screens). It follows window resizes
// at the next frame, and overrides any other writer of the weight (ScaleCanvas included).
#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class CanvasScaler;

class SetCanvasScale : public Component {
 public:
  static constexpr float kRatioThreshold = 0.46620438f;  // width / height
  static constexpr float kWideMatch = 1.0f;
  static constexpr float kTallMatch = 0.5f;

  Ref<CanvasScaler> canvasScaler;  // set with the scene; required

  /// The match weight for a `width` by `height` pixel screen (ratio in single precision).
  static float MatchFor(int width, int height);

  /// Writes the weight for the current screen, and logs the ratio whenever the screen size changes.
  void SetCanvas();

  void Start() override { SetCanvas(); }
  void Update() override { SetCanvas(); }
  /// "canvasScaler".
  void ReadFields(FieldReader& reader) override;

 private:
  int loggedWidth_ = -1;  // screen size, pixels, whose ratio was last logged; none yet
  int loggedHeight_ = -1;
  bool reportedMissing_ = false;
};
