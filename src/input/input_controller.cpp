#include "input/input_controller.h"

#include <algorithm>

#include "input/aim_gauge.h"

#include "platform/core/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/line_renderer.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "round/launch_record.h"
#include "round/round.h"
#include "round/round_state.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"

void InputController::Start() { StartDelay(); }

void InputController::StartDelay() {
  // Stopping the earlier wait first leaves one arming routine at a time, so a reset during the
  // delay begins the full wait again.
  StopRoutine(delay_);
  delay_ = StartRoutine(Delay());
}

Routine InputController::Delay() {
  co_await WaitForSeconds{kArmDelay};
  RoundState* controller = RoundState::Live(world());
  if (controller != nullptr && controller->IsReplay()) {
    controller->Replay();  // the shot relaunches on its own; the player's aim stays off
    co_return;
  }
  launch = InputState::Enable;
  armedFrame_ = world().Clock().frameCount;
}

bool InputController::PhaseRefuses(const RoundState* controller) {
  if (controller == nullptr) return true;
  const GameState phase = controller->CurrentState();
  return phase == GameState::Loading || phase == GameState::Lose || phase == GameState::Win;
}

bool InputController::PointerToWorld(Vec2 screen, Vec2& world) {
  Camera* camera = Camera::Main();
  if (camera == nullptr) {
    Log::Error("InputController: no main camera to place the pointer");
    return false;
  }
  world = camera->ScreenToWorldPoint(screen);
  return true;
}

void InputController::Press(const PointerEvent&, AimDevice device) {
  RoundState* controller = RoundState::Live(world());
  if (PhaseRefuses(controller) || launch != InputState::Enable || Time::TimeScale() == 0.0f) return;
  BallController* ball = GameValue::Current().Ball.Get();
  if (ball == nullptr) {
    Log::Error("InputController: no ball to aim");
    return;
  }
  if (LineRenderer* line = lineRenderer.Get()) line->SetEnabled(true);
  launch = InputState::Press;
  owner_ = device;
  if (GameObject* tutorial = controller->tutObj.Get()) tutorial->SetActive(false);
  // Aim is measured from the ball, wherever the finger first touched.
  _ball = ball->gameObject();
  m_StartPos = _ball->Position().xy();
}

void InputController::Drag(const PointerEvent& event, AimDevice device) {
  if (PhaseRefuses(RoundState::Live(world())) || HeldByOther(device)) return;
  Vec2 point;
  if (!PointerToWorld(event.screen, point)) return;
  GameObject* ball = _ball.Get();
  LineRenderer* line = lineRenderer.Get();
  if (ball == nullptr || line == nullptr) return;
  line->SetPosition(0, ball->Position());
  line->SetPosition(1, {point, 0.0f});
  if (AimGauge* gauge = aimGauge.Get(); gauge != nullptr && launch == InputState::Press)
    gauge->Show(ball->Position().xy(), point, MaxSpeed);
}

void InputController::Release(const PointerEvent& event, AimDevice device) {
  RoundState* controller = RoundState::Live(world());
  // The mouse let go while the keys aim (or the other way round): the aim is not the mouse's.
  if (PhaseRefuses(controller) || HeldByOther(device)) return;
  if (LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
  if (AimGauge* gauge = aimGauge.Get()) gauge->Hide();
  // A release while paused keeps the press: the next release after resuming launches from m_StartPos.
  if (launch != InputState::Press || Time::TimeScale() == 0.0f) return;
  launch = InputState::Disable;

  BallController* ball = GameValue::Current().Ball.Get();
  const Camera* camera = Camera::Main();
  if (ball == nullptr || camera == nullptr) {
    if (ball == nullptr) Log::Error("InputController: the ball is gone, nothing to launch");
    else Log::Error("InputController: no main camera to place the pointer");
    launch = InputState::Enable;
    return;
  }
  // The release is kept on the canvas of the default window, and the ball is launched at that point
  // as the default window places it: whatever the window's size, the launch is the one a replay of it
  // makes, to the last bit.
  const Vec2 release = CanvasRelease(event.screen);
  const Vec2 point = camera->ScreenToWorldPointOn(release, LaunchRecord::kCanvasWidth, LaunchRecord::kCanvasHeight);
  m_EndPos = point;
  m_Velocity = m_EndPos - m_StartPos;
  distant = m_Velocity.SqrLength();
  speed = LaunchSpeed(distant, MaxSpeed);
  if (speed == 0.0f) {
    launch = InputState::Enable;  // too close to the ball: the player may press again
    return;
  }
  m_Velocity = m_Velocity.Normalized();

  ball->velocity = m_Velocity;
  ball->speed = speed;
  controller->SaveReplay();
  Round& round = controller->round();
  LaunchRecord record;
  record.release = release;
  record.frame = world().Clock().frameCount;
  record.armedFrame = armedFrame_;
  record.seed = round.seed;
  record.velocity = m_Velocity;
  record.speed = speed;
  record.position = ball->BodyPosition();
  round.Launch(record);
  controller->Begin();
}

void InputController::CancelAim() {
  if (PhaseRefuses(RoundState::Live(world()))) return;
  if (LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
  if (AimGauge* gauge = aimGauge.Get()) gauge->Hide();
  if (launch != InputState::Press || Time::TimeScale() == 0.0f) return;
  launch = InputState::Enable;  // the player may press again
}

Vec2 InputController::CanvasRelease(Vec2 screen) {
  // On the canvas of the default window, whatever the screen: a launch is kept as a player makes it.
  const float toCanvas =
      Screen::Width() > 0 ? static_cast<float>(LaunchRecord::kCanvasWidth) / static_cast<float>(Screen::Width()) : 1.0f;
  const Vec2 on = screen * toCanvas;
  return {std::clamp(on.x, 0.0f, static_cast<float>(LaunchRecord::kCanvasWidth)),
          std::clamp(on.y, 0.0f, static_cast<float>(LaunchRecord::kCanvasHeight))};
}

void InputController::ResetState() {
  if (LineRenderer* line = lineRenderer.Get()) {
    line->SetEnabled(true);
    line->SetPosition(0, {});
    line->SetPosition(1, {});
  }
  if (AimGauge* gauge = aimGauge.Get()) gauge->Hide();
  StartDelay();
}

// OnPointerUp does the same arithmetic inline, so a change to either must be made in both or the
// gauge will disagree with the shot.
float InputController::LaunchSpeed(float distanceSquared, float maxSpeed) {
  float s = distanceSquared * Constants::SPEED_MULTIPLIER;
  // Negated so that a NaN distance also yields 0.
  if (!(s >= kCancelBelow)) return 0.0f;
  if (s < kMinimumSpeed) s = kMinimumSpeed;
  if (s > maxSpeed) s = maxSpeed;
  return s;
}

void InputController::ReadFields(FieldReader& reader) {
  reader.Read("MaxSpeed", MaxSpeed);
  reader.Read("lineRenderer", lineRenderer);
  reader.Read("aimGauge", aimGauge);
}
