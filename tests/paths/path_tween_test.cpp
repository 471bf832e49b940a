// The path tween's own arithmetic: one step from a given factor and direction, turns and wraps.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "paths/path_tween.h"
#include "platform/core/world.h"

namespace {

// Checks the tween as plain arithmetic: a case sets factor and direction, takes one Step and
// compares the factor, the direction and the position of the moved object. A step changes the
// factor by delta / duration in the current direction. Beyond an end, ping-pong mirrors the factor
// and flips the direction, while loop wraps the factor and keeps the direction. The tests after
// the table cover the rate, the two kinds of target and a target that was destroyed.
struct StepCase {
  const char* name;
  PathTween::Style style;
  float duration;
  float factor;
  int direction;
  float delta;
  float expectFactor;
  int expectDirection;
};

// The first case goes 0.8 + 1 / 2 = 1.3, mirrored to 0.7. A long overshoot turns only once and
// drops whole units: 0.5 + 2.25 = 2.75 gives 1 - 0.75 = 0.25 with direction -1. Loop goes 0.75 +
// 0.5 = 1.25 and wraps to 0.25. Landing exactly on 0 or 1 neither turns nor wraps.
const StepCase kStepCases[] = {
    {"ping-pong overshoot turns back", PathTween::Style::PingPong, 2, 0.8f, 1, 1.0f, 0.7f, -1},
    {"ping-pong undershoot turns forward", PathTween::Style::PingPong, 2, 0.3f, -1, 1.0f, 0.2f, 1},
    {"ping-pong exactly at 1 is not beyond the end", PathTween::Style::PingPong, 2, 0.5f, 1, 1.0f, 1.0f, 1},
    {"ping-pong exactly at 0 is not before the start", PathTween::Style::PingPong, 2, 0.5f, -1, 1.0f, 0.0f, -1},
    {"ping-pong overshoot by more than a cycle", PathTween::Style::PingPong, 1, 0.5f, 1, 2.25f, 0.25f, -1},
    {"zero duration jumps to the far end", PathTween::Style::PingPong, 0, 0.0f, 1, 0.02f, 1.0f, -1},
    {"negative duration jumps back", PathTween::Style::PingPong, -3, 1.0f, -1, 0.02f, 0.0f, 1},
    {"loop wraps past 1", PathTween::Style::Loop, 4, 0.75f, 1, 2.0f, 0.25f, 1},
    {"loop at exactly 1 stays", PathTween::Style::Loop, 4, 0.75f, 1, 1.0f, 1.0f, 1},
    {"loop played in reverse wraps past 0", PathTween::Style::Loop, 4, 0.25f, -1, 2.0f, 0.75f, -1},
};

class PathTweenStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(PathTweenStep, OneStep) {
  const StepCase& c = GetParam();
  World world;
  GameObject* object = world.CreateGameObject("carried");
  PathTween tween(*object, PathTween::Kind::Position, {0, 0, 0}, {2, 0, 0}, c.style, c.duration);
  tween.factor = c.factor;
  tween.SetDirection(c.direction);
  tween.Step(c.delta);
  EXPECT_NEAR(tween.factor, c.expectFactor, 1e-6f);
  EXPECT_EQ(tween.Direction(), c.expectDirection);
  // The path runs from x 0 to x 2, so the position is twice the factor and its tolerance is twice
  // as wide.
  EXPECT_NEAR(object->LocalPosition().x, 2 * c.expectFactor, 2e-6f) << "the step applies its factor";
}

INSTANTIATE_TEST_SUITE_P(Cases, PathTweenStep, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // Test names in GoogleTest may hold only letters, digits and
                           // underscores, and they have to stay distinct after the replacement.
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(PathTween, RateFollowsDuration) {
  World world;
  GameObject* object = world.CreateGameObject();
  // The rate is 1 / duration, so 0.25 s gives 4. Zero and negative durations share a fixed rate of
  // 1000, which crosses the whole path in a single 0.02 s step.
  const std::pair<float, float> cases[] = {{2.0f, 0.5f}, {0.25f, 4.0f}, {0.0f, 1000.0f}, {-4.0f, 1000.0f}};
  for (auto [duration, rate] : cases) {
    PathTween tween(*object, PathTween::Kind::Position, {}, {1, 0, 0}, PathTween::Style::PingPong, duration);
    EXPECT_FLOAT_EQ(tween.rate, rate) << "duration " << duration;
    EXPECT_EQ(tween.factor, 0.0f);
    EXPECT_EQ(tween.Direction(), 1);
  }
}

TEST(PathTween, RotationWritesTheAngleAndPositionKeepsZ) {
  World world;
  GameObject* object = world.CreateGameObject();
  object->SetLocalPosition({0.5f, 0.5f, 0});
  PathTween spin(*object, PathTween::Kind::Rotation, {}, {0, 0, -360}, PathTween::Style::Loop, 4);
  // A quarter of the 4 s has passed, so the angle is a quarter of -360, read from the z of the end
  // value.
  spin.Step(1.0f);
  EXPECT_FLOAT_EQ(object->LocalRotation(), -90.0f);
  EXPECT_EQ(object->LocalPosition(), Vec3(0.5f, 0.5f, 0)) << "a rotation tween leaves the position alone";

  PathTween move(*object, PathTween::Kind::Position, {1, 2, 0}, {3, 6, 0}, PathTween::Style::PingPong, 2);
  move.Step(1.0f);
  EXPECT_EQ(object->LocalPosition(), Vec3(2, 4, 0));
  EXPECT_FLOAT_EQ(object->LocalRotation(), -90.0f) << "a position tween leaves the rotation alone";
}

TEST(PathTween, MovedObjectGoneIsHarmless) {
  World world;
  GameObject* object = world.CreateGameObject();
  PathTween tween(*object, PathTween::Kind::Position, {}, {1, 0, 0}, PathTween::Style::PingPong, 1);
  world.Destroy(object);
  // The frame lets the world finish the destruction, so the step below meets a tween whose target
  // is gone.
  world.RunFrame(1.0 / 60);
  tween.Step(0.5f);
  EXPECT_FLOAT_EQ(tween.factor, 0.5f) << "the factor still runs; nothing is written";
}

}  // namespace
