#pragma once
// The first level's tutorial: an animated hand that demonstrates the swipe to launch. Shown on level 1
// only, from the scene's start through the loading and waiting phases, and hidden for good at the
// first frame in any other phase (the launch). The hand is a child image; its strokes are local
// positions in the UI layout (canvas units), x as the scene places it.
#include "platform/core/component.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"

class Tutorial : public Component {
 public:
  static constexpr float kStrokeStartY = -680.0f;  // canvas units
  static constexpr float kStrokeEndY = 27.0f;
  static constexpr float kStrokeSeconds = 1.0f;    // game time of one slide up
  static constexpr float kStrokeInterval = 3.0f;   // game time from one stroke to the next
  static constexpr float kPulseScale = 1.5f;       // times unit scale, at the top of the pulse
  static constexpr float kPulseSeconds = 1.0f;     // one way; the pulse goes back and forth

  Ref<GameObject> handObj;  // the hand image; set with the scene

  /// Shows the tutorial on level 1 (and starts the pulse and the strokes), hides it otherwise.
  void Start() override;
  /// Hides the tutorial once the level controller's phase is neither Begin nor Loading.
  void Update() override;
  /// Stops the hand's tweens and its strokes.
  void OnDisable() override;

  /// One stroke: the hand jumps to y = kStrokeStartY and slides up to kStrokeEndY in kStrokeSeconds.
  void MoveHand();

  /// "handObj".
  void ReadFields(FieldReader& reader) override;

 private:
  TimerId strokes_;
};
