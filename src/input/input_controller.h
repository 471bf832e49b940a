#pragma once
// Aim and launch: a press anywhere on the input area, a drag that draws the aim line from the ball to
// the finger, and a release that launches the ball toward the release point at a speed that grows with
// the square of the distance from the ball. Sits on the object whose collider covers the input area.
#include <cstdint>

#include "input/input_state.h"
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"

class AimGauge;
class RoundState;
class LineRenderer;

/// What drives an aim: the pointer (mouse or finger), or the keys and a game controller (KeyAim).
enum class AimDevice : std::uint8_t { Pointer, Keys };

class InputController : public Component {
 public:
  static constexpr float kArmDelay = 0.1f;       // seconds of game time before a press is accepted
  static constexpr float kCancelBelow = 0.1f;    // a launch speed under this cancels the press
  static constexpr float kMinimumSpeed = 1.0f;   // world units per second

  float MaxSpeed = 15.0f;  // highest launch speed, world units per second; set with the scene
  Vec2 m_StartPos;         // ball centre when the press began, world units
  Vec2 m_EndPos;           // release point, world units
  Vec2 m_Velocity;         // release point minus start; unit length once handed to the ball
  float distant = 0.0f;    // squared length of the release vector, world units squared
  float speed = 0.0f;      // launch speed, world units per second
  InputState launch = InputState::Disable;
  /// A screen point as a release on the 450 x 800 canvas of the default window, kept on it.
  static Vec2 CanvasRelease(Vec2 screen);
  /// The world's frame count when the input last armed (a press was first taken after it).
  std::uint64_t ArmedFrame() const { return armedFrame_; }
  Ref<GameObject> _ball;   // the ball, captured when a press is accepted
  Ref<LineRenderer> lineRenderer;  // the aim line; set with the scene
  Ref<AimGauge> aimGauge;          // shot power beside the aim line, while a press is held; optional

  /// Starts the arming routine.
  void Start() override;

  bool WantsPointer() const override { return true; }
  /// Press began: accepted only when armed, in phase Begin or Running, and not paused. The device
  /// whose press is accepted owns the aim: the other's drags and releases leave it alone until it ends.
  void Press(const PointerEvent& event, AimDevice device);
  /// Every frame while held: the aim line from the ball to the pointer.
  void Drag(const PointerEvent& event, AimDevice device);
  /// Release: launches, cancels a too-short press, or (while paused) leaves the press pending.
  void Release(const PointerEvent& event, AimDevice device);
  /// Drops an aim held by either device, launching nothing, as a release too close to the ball does.
  void CancelAim();
  /// The device of the aim held, or of the last one.
  AimDevice Owner() const { return owner_; }
  void OnPointerDown(const PointerEvent& event) override { Press(event, AimDevice::Pointer); }
  void OnPointerDrag(const PointerEvent& event) override { Drag(event, AimDevice::Pointer); }
  void OnPointerUp(const PointerEvent& event) override { Release(event, AimDevice::Pointer); }

  /// Re-arms after a revive: the line shown with both points at the origin, then the arming delay.
  void ResetState();
  /// The game was paused or resumed; the handlers read the time scale themselves, so nothing to do.
  void Pause() {}
  void UnPause() {}

  /// The speed a release at `distanceSquared` (world units squared) from the ball launches at (the
  /// release's one clamp): 0 when it would cancel, else at least 1 and at most `maxSpeed`.
  static float LaunchSpeed(float distanceSquared, float maxSpeed);

  /// "MaxSpeed", "lineRenderer", "aimGauge".
  void ReadFields(FieldReader& reader) override;

 private:
  /// Waits kArmDelay, then relaunches a pending replay or arms the input.
  Routine Delay();
  void StartDelay();
  /// Pointer in screen pixels to a world point; false when there is no main camera.
  static bool PointerToWorld(Vec2 screen, Vec2& world);
  /// The level controller's phase refuses pointer work (Loading, Lose, Win, or no controller).
  static bool PhaseRefuses(const RoundState* controller);

  /// An aim is held by the other device than `device`.
  bool HeldByOther(AimDevice device) const { return launch == InputState::Press && owner_ != device; }

  RoutineId delay_;
  AimDevice owner_ = AimDevice::Pointer;
  std::uint64_t armedFrame_ = 0;  // the world's frame count when the input last armed
};
