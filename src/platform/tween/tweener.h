#pragma once
// A restartable tween on its own object, set up in a template: the bounce label's pop at each bounce.
// It tweens the object's local scale or local position from `from` to `to`; Restart() jumps back to
// `from` and plays forward again. It runs on the tween package, so it follows the game clock and is
// cancelled with the other tweens of its object.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/tween/tween.h"

enum class TweenerKind : uint8_t { Scale, Position };

class Tweener : public Component {
 public:
  TweenerKind kind = TweenerKind::Scale;
  Vec3 from = Vec3::One();
  Vec3 to = Vec3::One();
  float duration = 1.0f;  // seconds of game time from `from` to `to`
  float delay = 0.0f;     // seconds before each play begins
  Ease ease = Ease::Linear;
  TweenLoop loop = TweenLoop::None;
  bool playOnStart = false;

  /// Stops playing and puts the object at `from` (progress 0).
  void ResetToBeginning();
  /// Plays from the current progress to the end; a looping tweener always plays whole legs from 0.
  void PlayForward();
  /// ResetToBeginning, then PlayForward.
  void Restart();
  /// Stops where it stands.
  void Stop();
  bool IsPlaying() const { return handle_.IsActive(); }
  /// Linear progress from `from` (0) to `to` (1).
  float Progress() const { return progress_; }

  void Start() override;
  void OnDestroy() override;
  /// "kind" ("scale" | "position"), "from", "to", "duration", "delay", "ease" (an easing name such as
  /// "outBack"), "loop" ("none" | "pingPong" | "restart"), "playOnStart".
  void ReadFields(FieldReader& reader) override;

 private:
  void Apply(float progress);
  TweenHandle handle_;
  float progress_ = 0.0f;
};
