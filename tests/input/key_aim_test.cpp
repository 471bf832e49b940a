// Aiming without the mouse on the game screen: the arrows and a controller drive the pointer's own
// aim line, power bar and launch; Esc, B and a right click cancel; the prompt follows the device.
#include "input/key_aim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_test_world.h"
#include "input/aim_gauge.h"
#include "input/input_controller.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "playfield/ball_controller.h"
#include "round/game_value.h"
#include "storage/scene_names.h"

namespace {

TEST(KeyAimPoint, LiesAtTheSquareRootOfTheSpeedTheWayTheAimPoints) {
  struct Case {
    float angle, power;
    Vec2 point;
  };
  const float top = std::sqrt(15.0f);
  for (const Case& c : {Case{90, 0, {0, 1}}, Case{90, 1, {0, top}}, Case{0, 0, {1, 0}}, Case{180, 1, {-top, 0}},
                        Case{270, 2, {0, -top}} /* power past 1 is full power */}) {
    const Vec2 p = KeyAim::AimPoint({0, 0}, c.angle, c.power, 15.0f);
    EXPECT_NEAR(p.x, c.point.x, 1e-5) << c.angle << " " << c.power;
    EXPECT_NEAR(p.y, c.point.y, 1e-5) << c.angle << " " << c.power;
    // The release there launches at the speed the power says.
    EXPECT_NEAR(InputController::LaunchSpeed(p.SqrLength(), 15.0f), 1.0f + std::min(c.power, 1.0f) * 14.0f, 1e-4);
  }
  const Vec2 moved = KeyAim::AimPoint({2, -3}, 90, 0, 15.0f);
  EXPECT_NEAR(moved.x, 2.0f, 1e-6);
  EXPECT_NEAR(moved.y, -2.0f, 1e-6);
}

class KeyAimScene : public ::testing::Test {
 protected:
  KeyAimScene() {
    PrepareGameWorld(world);
    GameValue::Current().LevelOrder = 1;
  }
  ~KeyAimScene() override {
    world.Quit();
    PlayerPrefsX::Reset();
  }
  void SetUp() override {
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    Frames(3 * 60);
    aim = world.FindObjectOfType<KeyAim>();
    input = world.FindObjectOfType<InputController>();
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->launch, InputState::Enable);
    ASSERT_NE(GameValue::Current().Ball.Get(), nullptr);
  }

  void Frames(int n) { RunFrames(world, backend, static_cast<uint64_t>(n)); }
  void Send(InputEvent e) {
    backend.Queue(e);
    Frames(1);
  }
  void PressKey(Key key) {
    Send({InputEventType::KeyDown, {}, key});
    Send({InputEventType::KeyUp, {}, key});
  }
  void Pad(PadButton button) {
    InputEvent e{InputEventType::PadButtonDown};
    e.padButton = button;
    Send(e);
    e.type = InputEventType::PadButtonUp;
    Send(e);
  }
  void Axis(PadAxis axis, float value) {
    InputEvent e{InputEventType::PadAxisMoved};
    e.padAxis = axis;
    e.axisValue = value;
    Send(e);
  }
  Vec2 Ball() const { return GameValue::Current().Ball->gameObject()->Position().xy(); }
  bool LineShown() const { return input->lineRenderer->Enabled(); }
  Vec2 LineEnd() const { return input->lineRenderer->GetPosition(1).xy(); }
  GameState Phase() const { return GameController::Instance()->CurrentState(); }
  std::string Prompt() const { return aim->prompt ? aim->prompt->text : "<no prompt>"; }

  World world;
  HeadlessBackend backend;
  KeyAim* aim = nullptr;
  InputController* input = nullptr;
};

TEST_F(KeyAimScene, ArrowsAimAndSetPowerAsADragWouldAndSpaceLaunches) {
  PressKey(Key::Right);
  EXPECT_EQ(input->launch, InputState::Press) << "the first arrow starts the aim";
  EXPECT_TRUE(LineShown());
  EXPECT_FLOAT_EQ(aim->angle, 89.0f) << "a tap turns one step";
  PressKey(Key::Up);
  EXPECT_FLOAT_EQ(aim->power, 0.52f);
  const Vec2 expected = KeyAim::AimPoint(Ball(), 89.0f, 0.52f, input->MaxSpeed);
  EXPECT_NEAR(LineEnd().x, expected.x, 1e-3);
  EXPECT_NEAR(LineEnd().y, expected.y, 1e-3);
  EXPECT_GT(input->aimGauge->Fraction(), 0.0f) << "the power bar of a drag";

  // Held, the aim sweeps on after a moment.
  Send({InputEventType::KeyDown, {}, Key::Left});
  Frames(60);
  Send({InputEventType::KeyUp, {}, Key::Left});
  EXPECT_GT(aim->angle, 89.0f + 30.0f);

  // Esc cancels without pausing; the next Space starts an aim again, the one after launches.
  PressKey(Key::Escape);
  EXPECT_EQ(input->launch, InputState::Enable);
  EXPECT_FALSE(LineShown());
  EXPECT_EQ(world.Clock().timeScale, 1.0f) << "Esc took the aim, not the pause";
  EXPECT_EQ(Phase(), GameState::Begin);
  PressKey(Key::Space);
  EXPECT_EQ(input->launch, InputState::Press);
  EXPECT_EQ(Phase(), GameState::Begin);
  const float power = aim->power, angle = aim->angle;
  PressKey(Key::Enter);
  EXPECT_EQ(Phase(), GameState::Running);
  const BallController* ball = GameValue::Current().Ball.Get();
  EXPECT_NEAR(ball->speed, 1.0f + power * 14.0f, 1e-3);
  EXPECT_NEAR(std::atan2(ball->velocity.y, ball->velocity.x) * 180.0f / 3.14159265f, angle, 0.01f);
  PressKey(Key::Escape);
  EXPECT_EQ(world.Clock().timeScale, 0.0f) << "with no aim held Esc pauses, as before";
}

TEST_F(KeyAimScene, EscOrARightClickCancelsTheMousesAim) {
  const Vec2 screen = Camera::Main()->WorldToScreenPoint(Ball() + Vec2{0, 2});
  for (const bool rightClick : {true, false}) {
    SCOPED_TRACE(rightClick ? "right click" : "Esc");
    Send({InputEventType::PointerDown, screen});
    Frames(3);
    ASSERT_EQ(input->launch, InputState::Press);
    if (rightClick)
      Send({InputEventType::PointerCancel});
    else
      PressKey(Key::Escape);
    EXPECT_EQ(input->launch, InputState::Enable);
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(world.Clock().timeScale, 1.0f);
    Send({InputEventType::PointerUp, screen});
    EXPECT_EQ(Phase(), GameState::Begin) << "the release after a cancel launches nothing";
  }
}

// The device that started the aim owns it: a mouse pressed, dragged and let go elsewhere meanwhile
// neither moves the aim nor launches toward the mouse; the keys' or the controller's launch goes
// where they aimed.
TEST_F(KeyAimScene, AMouseReleaseDuringAKeyOrControllerAimLeavesTheAimToThem) {
  struct Case {
    const char* name;
    bool controller;
  };
  for (const Case c : {Case{"keys", false}, Case{"controller", true}}) {
    SCOPED_TRACE(c.name);
    if (c.controller) {
      Send({InputEventType::PadAdded});
      Axis(PadAxis::LeftY, -0.8f);  // up, most of its reach
      Axis(PadAxis::LeftY, 0.0f);
    } else {
      PressKey(Key::Right);
    }
    ASSERT_EQ(input->launch, InputState::Press);
    const float angle = aim->angle, power = aim->power;
    const Vec2 aimedAt = LineEnd();
    // The mouse, far to the upper left of the ball.
    const Vec2 mouse = Camera::Main()->WorldToScreenPoint(Ball() + Vec2{-2, 1.5f});
    Send({InputEventType::PointerDown, mouse});
    Send({InputEventType::PointerMove, mouse + Vec2{-20, 30}});
    Frames(3);
    EXPECT_NEAR(LineEnd().x, aimedAt.x, 1e-4) << "the drag did not move the aim";
    EXPECT_NEAR(LineEnd().y, aimedAt.y, 1e-4);
    Send({InputEventType::PointerUp, mouse + Vec2{-20, 30}});
    EXPECT_EQ(Phase(), GameState::Begin) << "the mouse's release launched nothing";
    EXPECT_EQ(input->launch, InputState::Press);
    EXPECT_TRUE(LineShown());
    if (c.controller)
      Pad(PadButton::A);
    else
      PressKey(Key::Space);
    ASSERT_EQ(Phase(), GameState::Running);
    const BallController* ball = GameValue::Current().Ball.Get();
    EXPECT_NEAR(std::atan2(ball->velocity.y, ball->velocity.x) * 180.0f / 3.14159265f, angle, 0.01f);
    EXPECT_NEAR(ball->speed, 1.0f + power * 14.0f, 1e-3);
    // A fresh level for the next case.
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    Frames(3 * 60);
    aim = world.FindObjectOfType<KeyAim>();
    input = world.FindObjectOfType<InputController>();
    ASSERT_EQ(input->launch, InputState::Enable);
  }
}

// Full power toward a side reaches past the screen: the aim is shortened along its own line to the
// edge, where a release can be, so the line, the power bar and the launch all go the way it points.
TEST_F(KeyAimScene, AnAimPastTheScreensEdgeLaunchesAlongItsLine) {
  for (const float start : {5.0f, 175.0f, 60.0f}) {
    SCOPED_TRACE(start);
    aim->angle = start;
    aim->power = 1.0f;
    PressKey(Key::Up);  // starts the aim at full power
    ASSERT_EQ(input->launch, InputState::Press);
    const Vec2 end = Camera::Main()->WorldToScreenPoint(LineEnd());
    EXPECT_GE(end.x, 0.0f);
    EXPECT_LE(end.x, static_cast<float>(Screen::Width()));
    EXPECT_GE(end.y, 0.0f);
    EXPECT_LE(end.y, static_cast<float>(Screen::Height()));
    const Vec2 along = LineEnd() - Ball();
    EXPECT_NEAR(std::atan2(along.y, along.x) * 180.0f / 3.14159265f, start, 0.01f) << "the line points the aim's way";
    PressKey(Key::Space);
    ASSERT_EQ(Phase(), GameState::Running);
    const BallController* ball = GameValue::Current().Ball.Get();
    EXPECT_NEAR(std::atan2(ball->velocity.y, ball->velocity.x) * 180.0f / 3.14159265f, start, 0.05f)
        << "launched along the line";
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    Frames(3 * 60);
    aim = world.FindObjectOfType<KeyAim>();
    input = world.FindObjectOfType<InputController>();
  }
}

TEST_F(KeyAimScene, AControllersStickAimsItsTriggerSetsThePowerAndALaunches) {
  Send({InputEventType::PadAdded});
  Axis(PadAxis::LeftX, 1.0f);  // pushed right: the stick's flick is also an arrow, the stick wins
  EXPECT_EQ(input->launch, InputState::Press);
  EXPECT_NEAR(aim->angle, 0.0f, 1e-4);
  EXPECT_NEAR(aim->power, 1.0f, 1e-4) << "the stick's reach";
  Axis(PadAxis::RightTrigger, 0.25f);
  EXPECT_FLOAT_EQ(aim->power, 0.25f) << "the trigger, while pressed";
  Axis(PadAxis::LeftX, 0.0f);
  EXPECT_NEAR(aim->angle, 0.0f, 1e-4) << "the stick let go keeps the aim";
  Pad(PadButton::B);
  EXPECT_EQ(input->launch, InputState::Enable) << "B cancels";
  EXPECT_EQ(world.Clock().timeScale, 1.0f);
  Axis(PadAxis::LeftY, -1.0f);  // up
  Axis(PadAxis::LeftY, 0.0f);
  EXPECT_NEAR(aim->angle, 90.0f, 1e-4);
  Pad(PadButton::A);
  EXPECT_EQ(Phase(), GameState::Running);
  EXPECT_NEAR(GameValue::Current().Ball->speed, 1.0f + 0.25f * 14.0f, 1e-3);
}

// A stick let go springs back through weaker pushes within a frame or two: the aim keeps the push the
// player held, whether full or eased back to part of its reach on purpose.
TEST_F(KeyAimScene, AStickLetGoKeepsTheAimOfItsPushNotOfItsSpringBack) {
  struct Case {
    const char* name;
    float held;  // the reach held last, at 30 degrees
    float power;
  };
  for (const Case c : {Case{"full push", 1.0f, 1.0f}, Case{"eased back", 0.625f, 0.5f}}) {
    SCOPED_TRACE(c.name);
    Send({InputEventType::PadAdded});
    const float a = 30.0f * 3.14159265f / 180.0f;
    auto push = [&](float reach, int frames) {
      for (PadAxis axis : {PadAxis::LeftX, PadAxis::LeftY}) {
        InputEvent e{InputEventType::PadAxisMoved};
        e.padAxis = axis;
        e.axisValue = axis == PadAxis::LeftX ? std::cos(a) * reach : -std::sin(a) * reach;
        backend.Queue(e);
      }
      Frames(frames);
    };
    push(1.0f, 10);
    push(c.held, 20);
    push(0.4f, 1);  // springing back
    push(0.0f, 1);
    EXPECT_NEAR(aim->angle, 30.0f, 0.01f);
    EXPECT_NEAR(aim->power, c.power, 1e-3f);
    Pad(PadButton::B);  // cancel for the next case
    Send({InputEventType::PadRemoved});
  }
}

TEST_F(KeyAimScene, ThePromptShowsTheControlsOfTheDeviceUsedLast) {
  EXPECT_EQ(Prompt(), "") << "the pointer's hint is the tutorial hand";
  PressKey(Key::Tab);
  EXPECT_NE(Prompt().find("SPACE"), std::string::npos) << Prompt();
  PressKey(Key::Down);
  EXPECT_EQ(Prompt(), "") << "out of the way once the aim shows";
  Pad(PadButton::B);
  EXPECT_NE(Prompt().find("STICK"), std::string::npos) << "B cancelled: " << Prompt();
  PressKey(Key::Space);  // the aim again
  PressKey(Key::Space);  // its launch
  EXPECT_EQ(Phase(), GameState::Running);
  EXPECT_EQ(Prompt(), "") << "nothing to aim while the ball flies";
}

TEST_F(KeyAimScene, ThePlayfieldKeepsTheArrowsButTabAndEnterStillReachThePauseButton) {
  KeyFocus& focus = world.System<UiSystem>().Focus();
  PressKey(Key::Tab);
  ASSERT_NE(focus.Focused(), nullptr);
  EXPECT_EQ(focus.Focused()->gameObject()->Name(), "BtnPause");
  PressKey(Key::Enter);
  EXPECT_EQ(world.Clock().timeScale, 0.0f) << "Enter pressed the focused pause button";
  EXPECT_EQ(input->launch, InputState::Enable);
  PressKey(Key::Escape);
  ASSERT_EQ(world.Clock().timeScale, 1.0f);
  PressKey(Key::Left);
  EXPECT_EQ(input->launch, InputState::Press);
  EXPECT_FALSE(focus.Shown()) << "aiming hides the ring";
}

}  // namespace
