// Shot power on the aim, in the game scene on the default window: the bar along the aim line shows
// the speed the release then gives, reaches the cap's tick (304 px from the ball) at full power and
// stops there, and nothing shows for a drag that would cancel.
#include "input/aim_gauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_test_world.h"
#include "round/game_session.h"
#include "scenes/game_setup.h"
#include "input/input_controller.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/backend/headless_backend.h"
#include "platform/render/line_renderer.h"
#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "storage/player_prefs_x.h"

namespace {

// The height also enters the pixel check below: the cap lies sqrt(15) = 3.873 world units from the
// ball, so 303.7 px means about 78.4 px per unit. Another window height needs another expected
// number.
constexpr int kWidth = 450, kHeight = 800;

struct AimRun {
  World world;
  HeadlessBackend backend{kWidth, kHeight};

  // Level and restart flag are set before the test loads the scene, so the scene already finds
  // them when it starts.
  AimRun() {
    PrepareGameWorld(world);
    GameValue::Current().LevelOrder = 1;
    GameSession::Current().isRestart = true;
  }
  ~AimRun() {
    world.Quit();
    GameSession::Current().isRestart = false;
    PlayerPrefsX::Reset();
  }
  void Frames(int n) { RunFrames(world, backend, static_cast<std::uint64_t>(n)); }
  // Takes a world point and needs a loaded scene, since it goes through the main camera. The frame
  // it runs lets the event be handled before the next check.
  void Pointer(InputEventType type, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.screen = Camera::Main()->WorldToScreenPoint(at);
    backend.Queue(e);
    Frames(1);
  }
};

float Length(const LineRenderer& line) { return Vec2::Distance(line.GetPosition(0).xy(), line.GetPosition(1).xy()); }

TEST(AimGauge, TheBarShowsTheSpeedTheReleaseGivesUpToTheCap) {
  struct Case {
    float drag;   // world units from the ball, straight up
    float speed;  // what the release launches at
  };
  // The launch speed is the drag squared, held between 1 and 15: 0.5 gives 0.25, raised to 1; 3
  // gives 9; 5 gives 25, held to 15. A drag of 0.2 is too short and cancels, written here as speed
  // 0.
  const Case cases[] = {{0.2f, 0.0f}, {0.5f, 1.0f}, {2.0f, 4.0f}, {3.0f, 9.0f}, {std::sqrt(15.0f), 15.0f}, {5.0f, 15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("drag " + std::to_string(c.drag));
    AimRun run;
    ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
    // Lets the input's arming delay of 0.1 s pass; an earlier press would be refused.
    run.Frames(20);
    InputController* input = run.world.FindObjectOfType<InputController>();
    ASSERT_NE(input, nullptr);
    AimGauge* gauge = input->aimGauge.Get();
    ASSERT_NE(gauge, nullptr);
    LineRenderer* bar = gauge->power.Get();
    LineRenderer* tick = gauge->cap.Get();
    LineRenderer* line = input->lineRenderer.Get();
    ASSERT_TRUE(bar != nullptr && tick != nullptr && line != nullptr);
    BallController* ball = GameValue::Current().Ball.Get();
    ASSERT_NE(ball, nullptr);
    const Vec2 from = ball->gameObject()->Position().xy();
    const Vec2 to = from + Vec2{0.0f, c.drag};

    run.Pointer(InputEventType::PointerDown, from);
    run.Pointer(InputEventType::PointerMove, to);
    ASSERT_TRUE(line->IsActiveAndEnabled());
    EXPECT_NEAR(Length(*line), c.drag, 0.01f) << "the aim line still runs to the finger";
    EXPECT_GE(line->endColor.a, 0.5f) << "readable at the finger";
    // The inverse of squaring the drag: the shortest drag that gives full power.
    const float cap = std::sqrt(input->MaxSpeed);
    if (c.speed == 0.0f) {
      EXPECT_FALSE(bar->IsActiveAndEnabled());
      EXPECT_FALSE(tick->IsActiveAndEnabled());
    } else {
      ASSERT_TRUE(bar->IsActiveAndEnabled() && tick->IsActiveAndEnabled());
      // The bar grows with the speed, not with the drag. A drag of 2 gives speed 4, so the bar is
      // 3.873 * 4 / 15 = 1.03 units long on an aim line of 2.
      EXPECT_NEAR(Length(*bar), cap * c.speed / input->MaxSpeed, 0.01f);
      EXPECT_NEAR(gauge->Fraction(), c.speed / input->MaxSpeed, 1e-4f);
      // The tick crosses the line at full power's drag: about 304 px on this window.
      const Vec2 mid = (tick->GetPosition(0).xy() + tick->GetPosition(1).xy()) * 0.5f;
      // The orthographic size is half the visible height, hence the factor 2.
      const float pixelsPerUnit = static_cast<float>(kHeight) / (2.0f * Camera::Main()->orthographicSize);
      EXPECT_NEAR(Vec2::Distance(mid, from) * pixelsPerUnit, 303.7f, 1.0f);
      // Compares two truths, so it also fails when the full colour shows below the cap.
      EXPECT_EQ(bar->startColor == gauge->fullColor, c.speed == input->MaxSpeed) << "gold at full power only";
    }

    run.Pointer(InputEventType::PointerUp, to);
    EXPECT_FALSE(bar->IsActiveAndEnabled()) << "gone with the release";
    EXPECT_FALSE(tick->IsActiveAndEnabled());
    if (c.speed > 0.0f) {
      EXPECT_NEAR(ball->speed, c.speed, 1e-3f) << "the release gives what the bar showed";
    } else {
      EXPECT_EQ(input->launch, InputState::Enable) << "cancelled";
    }
  }
}

}  // namespace
