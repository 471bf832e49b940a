#include "input/key_aim.h"

#include <algorithm>
#include <cmath>

#include "input/input_controller.h"
#include "platform/core/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "playfield/ball_controller.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "round/round_state.h"

namespace {
constexpr float kPi = 3.14159265358979f;

PointerEvent At(Vec2 worldPoint) {
  const Camera* camera = Camera::Main();
  return {camera != nullptr ? camera->WorldToScreenPoint(worldPoint) : Vec2{}};
}

// `point` pulled back along the aim from `ball` onto the screen, where a release can be: one off it
// would be moved onto the screen's edge, which turns the launch away from the aim line.
Vec2 OnScreen(Vec2 ball, Vec2 point) {
  const Camera* camera = Camera::Main();
  if (camera == nullptr) return point;
  const Vec2 from = camera->WorldToScreenPoint(ball), to = camera->WorldToScreenPoint(point);
  float t = 1.0f;
  auto limit = [&t](float a, float b, float high) {
    if (b > high && b != a) t = std::min(t, (high - a) / (b - a));
    if (b < 0.0f && b != a) t = std::min(t, -a / (b - a));
  };
  limit(from.x, to.x, static_cast<float>(Screen::Width()));
  limit(from.y, to.y, static_cast<float>(Screen::Height()));
  if (t >= 1.0f) return point;
  const float inside = std::max(0.0f, t) * 0.999f;  // a hair inside, so no edge moves it
  return camera->ScreenToWorldPoint(from + (to - from) * inside);
}

const char* PromptFor(InputDevice device) {
  switch (device) {
    case InputDevice::Keyboard: return "\xe2\x86\x90 \xe2\x86\x92 aim   \xe2\x86\x91 \xe2\x86\x93 power   SPACE launch   ESC cancel";
    case InputDevice::Gamepad: return "STICK aim   RT power   A launch   B cancel";
    case InputDevice::Pointer: break;
  }
  return "";
}
}  // namespace

Vec2 KeyAim::AimPoint(Vec2 ball, float angleDegrees, float power, float maxSpeed) {
  const float p = std::clamp(power, 0.0f, 1.0f);
  const float speed = InputController::kMinimumSpeed + p * std::max(0.0f, maxSpeed - InputController::kMinimumSpeed);
  const float distance = std::sqrt(speed / Constants::SPEED_MULTIPLIER);
  const float radians = angleDegrees * kPi / 180.0f;
  return {ball.x + std::cos(radians) * distance, ball.y + std::sin(radians) * distance};
}

bool KeyAim::TakesEscape() const {
  const InputController* in = input.Get();
  return aiming_ || (in != nullptr && in->launch == InputState::Press) ||
         cancelFrame_ == world().Clock().frameCount;
}

bool KeyAim::Start(Vec2 ball) {
  InputController* in = input.Get();
  in->Press(At(ball), AimDevice::Keys);
  aiming_ = in->launch == InputState::Press;
  return aiming_;
}

void KeyAim::Drag(Vec2 ball) {
  if (InputController* in = input.Get())
    in->Drag(At(OnScreen(ball, AimPoint(ball, angle, power, in->MaxSpeed))), AimDevice::Keys);
}

void KeyAim::Release(Vec2 at) {
  aiming_ = false;
  if (InputController* in = input.Get()) in->Release(At(at), AimDevice::Keys);
}

// Either device's aim: the input drops it and re-arms.
void KeyAim::Cancel() {
  cancelFrame_ = world().Clock().frameCount;
  aiming_ = false;
  if (InputController* in = input.Get()) in->CancelAim();
}

void KeyAim::OnPointerCancel() {
  const InputController* in = input.Get();
  if (in == nullptr || GameValue::Current().Ball.Get() == nullptr || in->launch != InputState::Press || aiming_)
    return;
  Cancel();
}

void KeyAim::Update() {
  World& w = world();
  InputController* in = input.Get();
  const BallController* ballController = GameValue::Current().Ball.Get();
  const RoundState* round = RoundState::Live(world());
  const GameState phase = round != nullptr ? round->CurrentState() : GameState::Loading;
  // As the pointer's press: not while loading, after the result, or paused.
  const bool live = in != nullptr && ballController != nullptr && Time::TimeScale() != 0.0f &&
                    phase != GameState::Loading && phase != GameState::Lose && phase != GameState::Win &&
                    (in->launch == InputState::Enable || in->launch == InputState::Press);
  ShowPrompt(live && !aiming_);
  if (!live) {
    aiming_ = aiming_ && in != nullptr && in->launch == InputState::Press;
    wasLive_ = false;
    stickWasOut_ = false;
    stickRecent_.clear();
    return;
  }
  const Vec2 ball = ballController->gameObject()->Position().xy();
  KeyFocus& focus = w.System<UiSystem>().Focus();
  // The ring carried in from the screen before (or from a panel) would sit on the pause button and
  // take Space: the playfield has the keys until Tab brings the ring back.
  if (!wasLive_) focus.Hide();
  wasLive_ = true;

  // Esc, B or a right click drop any aim held, the mouse's too.
  if (in->launch == InputState::Press && (w.GetKeyDown(Key::Escape) || w.PointerCancelled())) {
    Cancel();
    return;
  }
  if (in->launch == InputState::Press && !aiming_) return;  // the mouse aims

  // A tap whose key went up again within the frame still counts.
  auto held = [&w](Key k) { return w.GetKey(k) || w.GetKeyDown(k); };
  const bool left = held(Key::Left), right = held(Key::Right);
  const bool up = held(Key::Up), down = held(Key::Down);
  const bool arrows = left || right || up || down;
  const Vec2 stick{w.GetPadAxis(PadAxis::LeftX), w.GetPadAxis(PadAxis::LeftY)};
  const float reach = std::min(1.0f, stick.Length());
  const bool stickOut = reach > kStickDeadZone;
  // A stick let go springs back to rest through weaker pushes: the aim is the strongest push of the
  // moment before, not the last and weakest.
  const double now = w.Clock().unscaledTime;
  const bool letGo = aiming_ && stickWasOut_ && !stickOut;
  stickWasOut_ = stickOut;
  if (letGo) {
    const auto strongest = std::max_element(stickRecent_.begin(), stickRecent_.end(),
                                            [](const StickSample& a, const StickSample& b) { return a.reach < b.reach; });
    if (strongest != stickRecent_.end()) {
      angle = strongest->angle;
      power = strongest->power;
    }
    stickRecent_.clear();
  }
  const float trigger = w.GetPadAxis(PadAxis::RightTrigger);
  const bool triggerIn = trigger > kTriggerInUse;
  const bool launchKey = w.GetKeyDown(Key::Enter) || w.GetKeyDown(Key::Space);
  // Enter on a control the player has focused is that control's.
  const bool launchIsOurs = launchKey && (aiming_ || !(focus.Shown() && focus.Focused() != nullptr));
  // The trigger alone starts nothing: held through a cancel, it would start the aim again at once.
  if (!arrows && !stickOut && !letGo && !(triggerIn && aiming_) && !launchIsOurs) return;
  focus.ClaimKeys();

  if (!aiming_) {
    if (!Start(ball)) return;
    focus.Hide();
    if (launchIsOurs) {
      Drag(ball);  // the first Space only shows the aim
      return;
    }
  } else if (launchIsOurs) {
    Release(OnScreen(ball, AimPoint(ball, angle, power, in->MaxSpeed)));
    return;
  }

  const float dt = Time::DeltaTime();
  const float turn = (left ? 1.0f : 0.0f) - (right ? 1.0f : 0.0f);
  const float more = (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);
  const bool tapTurn = w.GetKeyDown(Key::Left) || w.GetKeyDown(Key::Right);
  const bool tapPower = w.GetKeyDown(Key::Up) || w.GetKeyDown(Key::Down);
  turnHeld_ = turn != 0.0f && !tapTurn ? turnHeld_ + dt : 0.0f;
  powerHeld_ = more != 0.0f && !tapPower ? powerHeld_ + dt : 0.0f;
  if (tapTurn)
    angle += turn * kTapTurn;
  else if (turnHeld_ > kHoldDelay)
    angle += turn * kTurnSpeed * dt;
  if (tapPower)
    power += more * kTapPower;
  else if (powerHeld_ > kHoldDelay)
    power += more * kPowerSpeed * dt;
  if (stickOut) {
    angle = std::atan2(-stick.y, stick.x) * 180.0f / kPi;  // the stick's y grows downwards
    power = (reach - kStickDeadZone) / (1.0f - kStickDeadZone);
    std::erase_if(stickRecent_, [now](const StickSample& p) { return p.at < now - kLetGoSeconds; });
    stickRecent_.push_back({now, angle, power, reach});
  }
  if (triggerIn) power = trigger;
  angle = std::fmod(angle + 360.0f, 360.0f);
  power = std::clamp(power, 0.0f, 1.0f);
  Drag(ball);
}

void KeyAim::ShowPrompt(bool ready) {
  Text* text = prompt.Get();
  if (text == nullptr) return;
  const int shown = ready ? static_cast<int>(world().LastDevice()) : -1;
  if (shown == shownPrompt_) return;
  shownPrompt_ = shown;
  text->text = ready ? PromptFor(world().LastDevice()) : "";
}

void KeyAim::ReadFields(FieldReader& reader) {
  reader.Read("input", input);
  reader.Read("prompt", prompt);
  reader.Read("angle", angle);
  reader.Read("power", power);
}
