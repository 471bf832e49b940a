#pragma once
// Aiming without the mouse: the arrow keys or a game controller drive the same aim as a drag, through
// InputController's own press, drag and release, so the aim line, the power bar and the launch are
// the pointer's. Left and Right turn the aim, Up and Down set its power; a controller's left stick
// points it, and its reach, or the right trigger while pressed, sets the power; a stick let go keeps
// the aim of its push, not the weaker ones it springs back through. Space or Enter (A)
// launches; Esc (B) or a right click cancels an aim, the mouse's too, launching nothing. An aim the
// keys started is theirs: the mouse's drags and release leave it alone. The first arrow, stick push or Space starts an aim from the last one's direction
// and power. An aim reaching past the screen's edge is shortened along its line to the edge, where a
// pointer's release would be (so it launches along the line, only slower). While the playfield takes the keys, the keyboard's focus leaves them alone; Enter still
// presses a control the player has focused with Tab. Until an aim starts, a prompt line says the
// controls of the device used last (nothing for the pointer, whose hint is the tutorial hand).
#include <vector>

#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"

class InputController;
class Text;

class KeyAim : public Component {
 public:
  // A tap moves one step, exactly; a key held past kHoldDelay keeps moving at the speed.
  static constexpr float kTapTurn = 1.0f;        // degrees a tap of Left or Right turns
  static constexpr float kTurnSpeed = 60.0f;     // degrees per second while held
  static constexpr float kTapPower = 0.02f;      // share of full power a tap of Up or Down adds
  static constexpr float kPowerSpeed = 0.4f;     // per second while held
  static constexpr float kHoldDelay = 0.3f;      // seconds of game time a key is held before it repeats
  static constexpr float kStickDeadZone = 0.25f; // reach of the stick that counts as resting
  static constexpr float kTriggerInUse = 0.05f;  // a trigger pressed past this sets the power
  static constexpr float kLetGoSeconds = 0.1f;   // a stick let go is back at rest within this

  Ref<InputController> input;  // the aim it drives; set with the scene
  Ref<Text> prompt;            // the controls of the device used last; optional
  float angle = 90.0f;         // degrees, counter-clockwise from the right: straight up at first
  float power = 0.5f;          // 0 (the weakest launch) to 1 (the input's MaxSpeed)

  /// The world point a release launches from `ball` at `angleDegrees` and `power` (0 to 1), with
  /// speeds from InputController::kMinimumSpeed to `maxSpeed`: the speed grows with the square of
  /// the distance, so the point lies at the square root of the speed.
  static Vec2 AimPoint(Vec2 ball, float angleDegrees, float power, float maxSpeed);

  /// An aim by keys or controller is held.
  bool Aiming() const { return aiming_; }
  /// Any aim is held, the mouse's too, or one was cancelled in this frame: Esc is this one's.
  bool TakesEscape() const;

  void Update() override;
  bool WantsPointer() const override { return true; }
  /// A right click during the mouse's aim: cancelled.
  void OnPointerCancel() override;

  /// "input", "prompt", "angle", "power".
  void ReadFields(FieldReader& reader) override;

 private:
  bool Start(Vec2 ball);
  void Drag(Vec2 ball);
  void Release(Vec2 at);
  void Cancel();
  void ShowPrompt(bool ready);

  bool aiming_ = false;
  bool wasLive_ = false;  // the last frame could aim
  float turnHeld_ = 0.0f;   // seconds Left or Right has been held
  float powerHeld_ = 0.0f;  // seconds Up or Down has been held
  uint64_t cancelFrame_ = ~uint64_t{0};
  struct StickSample {
    double at;  // unscaled seconds
    float angle, power, reach;
  };
  std::vector<StickSample> stickRecent_;  // the stick's pushes of the last kLetGoSeconds
  bool stickWasOut_ = false;
  int shownPrompt_ = -1;
};
