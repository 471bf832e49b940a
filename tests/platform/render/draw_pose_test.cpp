// Objects moved in fixed steps are drawn between their last two step poses: at any frame rate the
// drawn pose advances every frame by the frame's share of the motion, children ride it, jumps are
// drawn where they land, and the transform the logic reads stays the current step's.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {

constexpr float kStep = 0.02f;

/// Moves its object each fixed step, as the ball and the paths do.
class Stepper : public Component {
 public:
  Vec2 perStep{0.02f, 0.0f};   // world units a step: 1 unit a second
  float turnPerStep = 7.0f;    // degrees a step, wrapped to 0..360 like a looping path
  bool jump = false;           // the next step jumps instead (a portal)
  void FixedUpdate() override {
    GameObject* o = gameObject();
    if (jump) {
      jump = false;
      o->SetLocalPosition({o->LocalPosition().xy() + Vec2{5.0f, 0.0f}, 0.0f});
      o->SnapDrawPose();
      return;
    }
    o->SetLocalPosition({o->LocalPosition().xy() + perStep, 0.0f});
    o->SetLocalRotation(std::fmod(o->LocalRotation() + turnPerStep, 360.0f));
  }
};

struct Rig {
  World world;
  GameObject* mover;
  GameObject* rider;
  Stepper* stepper;

  explicit Rig(bool interpolated = true) {
    world.Clock().fixedDeltaTime = kStep;
    mover = world.CreateGameObject("mover");
    mover->SetStepInterpolation(interpolated);
    stepper = mover->AddComponent<Stepper>();
    rider = world.CreateGameObject("rider", mover);
    rider->SetLocalPosition({1.0f, 0.0f, 0.0f});
  }
};

struct RateCase {
  int hz;
  float timeScale;
};

class DrawPoseRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(DrawPoseRate, AdvancesEvenlyEveryFrame) {
  const RateCase c = GetParam();
  Rig rig;
  rig.world.Clock().timeScale = c.timeScale;
  const double frame = 1.0 / c.hz;
  while (rig.world.Clock().fixedStepCount < 2) rig.world.RunFrame(frame);  // moving since a step

  const float expected = 1.0f * static_cast<float>(frame) * c.timeScale;  // 1 unit a second
  GameObject::DrawnPose last = rig.mover->DrawPose();
  for (int i = 0; i < 3 * c.hz; ++i) {
    rig.world.RunFrame(frame);
    const GameObject::DrawnPose now = rig.mover->DrawPose();
    SCOPED_TRACE("frame " + std::to_string(i));
    ASSERT_NEAR(now.position.x - last.position.x, expected, expected * 0.01f);
    float turn = std::fmod(now.rotation - last.rotation + 540.0f, 360.0f) - 180.0f;  // wraps included
    ASSERT_NEAR(turn, expected * (7.0f / 0.02f), expected * 3.5f);

    // The rider is drawn on the drawn mover, turned with it.
    const float r = now.rotation * mathf::kDeg2Rad;
    const Vec2 ride = rig.rider->DrawPose().position;
    ASSERT_NEAR(ride.x, now.position.x + std::cos(r), 1e-4f);
    ASSERT_NEAR(ride.y, now.position.y + std::sin(r), 1e-4f);
    last = now;
  }
  // The logic's transform is the step's own: a whole number of steps from the start.
  const float steps = rig.mover->Position().x / 0.02f;
  EXPECT_NEAR(steps, std::round(steps), 1e-2f);
  EXPECT_EQ(static_cast<uint64_t>(std::lround(steps)), rig.world.Clock().fixedStepCount);
}

INSTANTIATE_TEST_SUITE_P(Rates, DrawPoseRate,
                         ::testing::Values(RateCase{60, 1.0f}, RateCase{75, 1.0f}, RateCase{120, 1.0f},
                                           RateCase{144, 1.0f}, RateCase{60, 0.05f}, RateCase{144, 0.05f}),
                         [](const auto& info) {
                           return std::to_string(info.param.hz) + "Hz" + (info.param.timeScale < 1.0f ? "_slow" : "");
                         });

TEST(DrawPose, JumpsAndUnmarkedObjectsAreDrawnWhereTheyAre) {
  Rig rig;
  const double frame = 1.0 / 144;
  for (int i = 0; i < 10; ++i) rig.world.RunFrame(frame);
  ASSERT_NE(rig.mover->DrawPose().position.x, rig.mover->Position().x);  // between two steps

  // A jump inside a step (a portal) is not drawn as a slide.
  rig.stepper->jump = true;
  const uint64_t before = rig.world.Clock().fixedStepCount;
  while (rig.world.Clock().fixedStepCount == before) rig.world.RunFrame(frame);
  EXPECT_EQ(rig.mover->DrawPose().position, rig.mover->Position().xy());

  // Nor is a move made by the frame (a restart, a replay's placement).
  for (int i = 0; i < 3; ++i) rig.world.RunFrame(frame);
  rig.mover->SetPosition({-3.0f, 2.0f, 0.0f});
  EXPECT_EQ(rig.mover->DrawPose().position, (Vec2{-3.0f, 2.0f}));

  // An object placed anew inside each step without the mark (a pooled effect) is drawn where it is.
  Rig plain(false);
  for (int i = 0; i < 10; ++i) plain.world.RunFrame(frame);
  EXPECT_EQ(plain.mover->DrawPose().position, plain.mover->Position().xy());
  EXPECT_EQ(plain.mover->DrawPose().rotation, plain.mover->Rotation());
}

}  // namespace
