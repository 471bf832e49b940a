#include "playfield/ball_controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "playfield/ball_scene.h"
#include "playfield/crystal.h"
#include "storage/data_manager.h"

using balltest::BallScene;

namespace {

constexpr float kR = 0.25f;
constexpr Vec2 kBorder{2.8125f, 5.0f};

Crystal* AddCrystal(BallScene& s, Vec2 at) {
  GameObject* o = s.world.CreateGameObject("crystal");
  o->SetPosition({at, 0});
  auto* crystal = o->AddComponent<Crystal>();
  GameValue::Current().Entities.emplace_back(crystal);
  return crystal;
}

Vec3 LastHitEffect(BallScene& s) {
  const int last = (s.effects->HitEffectIndex() + s.effects->HitPoolSize() - 1) % s.effects->HitPoolSize();
  return s.effects->HitEffect(last)->gameObject()->Position();
}

}  // namespace

TEST(BallController, StartsAtRestWithTheTemplateLook) {
  BallScene s({1, 2});
  EXPECT_EQ(s.ball->velocity, (Vec2{0, 0}));
  EXPECT_FALSE(s.ball->isActivated);
  EXPECT_EQ(s.ball->PrePosition(), (Vec2{1, 2}));
  EXPECT_EQ(s.ball->Rigid(), s.body);
  EXPECT_EQ(s.trail->startColor, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(s.trail->endColor, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(s.look->sprite, "ball-default");
  EXPECT_EQ(s.look->gameObject()->LocalScale(), Vec3::One());

  // Not activated: a motion step does nothing.
  s.ball->velocity = {1, 0};
  s.ball->speed = 5;
  s.ball->UpdateMovement(0.02f);
  s.Step();
  EXPECT_EQ(s.body->Position(), (Vec2{1, 2}));
}

TEST(BallController, FliesInAStraightLineBetweenBorders) {
  BallScene s({0, 0});
  s.Launch({3, 4}, 5.0f);
  s.Step(10);
  // 10 steps of 0.1 units along (0.6, 0.8).
  EXPECT_NEAR(s.body->Position().x, 0.6f, 1e-5f);
  EXPECT_NEAR(s.body->Position().y, 0.8f, 1e-5f);
  EXPECT_EQ(s.body->Position(), s.ball->PrePosition());
  EXPECT_EQ(s.ball->gameObject()->Position().xy(), s.ball->PrePosition());
  EXPECT_NEAR(s.ball->velocity.Length(), 1.0f, 1e-6f);
  EXPECT_EQ(GameValue::Current().BounceRemain, 5);
  // The visual spins clockwise: speed x speedRotate x step, each step.
  EXPECT_NEAR(s.bounder->LocalRotation(), -(5.0f * 10.0f * 0.02f) * 10, 1e-3f);
}

TEST(BallController, RightBorderPullsTheBallBackAlongItsPath) {
  BallScene s({2.3f, 0});
  const Vec2 dir = Vec2{2, 1}.Normalized();
  s.Launch(dir, 20.0f);
  s.Step();
  const Vec2 p = s.ball->PrePosition();
  // Candidate (2.3, 0) + dir * 0.4 overshoots; the overshoot c is taken back along the path.
  const Vec2 candidate = Vec2{2.3f, 0} + dir * 20.0f * 0.02f;
  const float c = candidate.x + kR - kBorder.x;
  EXPECT_TRUE(mathf::Approximately(p.x + kR, kBorder.x));
  EXPECT_FLOAT_EQ(p.y, candidate.y - dir.y * (c / dir.x));
  EXPECT_EQ(s.body->Position(), p);
  EXPECT_FLOAT_EQ(s.ball->velocity.x, -dir.x);
  EXPECT_FLOAT_EQ(s.ball->velocity.y, dir.y);
  EXPECT_TRUE(s.right->IsShowingHit());
  EXPECT_FALSE(s.left->IsShowingHit());
  EXPECT_FALSE(s.top->IsShowingHit());
  EXPECT_EQ(GameValue::Current().BounceRemain, 4);
  EXPECT_EQ(s.hud->BounceText(), "4");
  // Reported 0.05 inside the ball's edge on the side of the border.
  const Vec3 at = LastHitEffect(s);
  EXPECT_NEAR(at.x, kBorder.x - 0.05f, 1e-5f);
  EXPECT_FLOAT_EQ(at.y, p.y);

  // Next step it flies away from the border: no second bounce.
  s.Step();
  EXPECT_LT(s.body->Position().x, p.x);
  EXPECT_EQ(GameValue::Current().BounceRemain, 4);
}

TEST(BallController, EachBorderFlashesItsWall) {
  struct Case {
    Vec2 from;
    Vec2 dir;
    Wall* BallScene::*wall;
    Vec2 reported;  // offset from the ball's centre
  };
  const Case cases[] = {
      {{-2.3f, 0.5f}, {-1, 0.2f}, &BallScene::left, {-(kR - 0.05f), 0}},
      {{0.5f, 4.5f}, {0.3f, 1}, &BallScene::top, {0, kR - 0.05f}},
      {{0.5f, -4.5f}, {-0.3f, -1}, &BallScene::bottom, {0, -(kR - 0.05f)}},
  };
  for (const Case& c : cases) {
    BallScene s(c.from);
    s.Launch(c.dir, 20.0f);
    s.Step();
    EXPECT_TRUE((s.*c.wall)->IsShowingHit());
    EXPECT_EQ(GameValue::Current().BounceRemain, 4);
    const Vec2 p = s.ball->PrePosition();
    const Vec3 at = LastHitEffect(s);
    EXPECT_NEAR(at.x, p.x + c.reported.x, 1e-5f);
    EXPECT_NEAR(at.y, p.y + c.reported.y, 1e-5f);
  }
}

TEST(BallController, CornerFlipsBothAndCountsOneBounce) {
  // Aimed straight at the corner point (B.x - r, B.y - r).
  BallScene s({kBorder.x - kR - 0.2f, kBorder.y - kR - 0.2f});
  s.Launch({1, 1}, 30.0f);
  s.Step();
  const Vec2 p = s.ball->PrePosition();
  EXPECT_TRUE(mathf::Approximately(p.x + kR, kBorder.x));
  EXPECT_TRUE(mathf::Approximately(p.y + kR, kBorder.y));
  EXPECT_LT(s.ball->velocity.x, 0.0f);
  EXPECT_LT(s.ball->velocity.y, 0.0f);
  EXPECT_TRUE(s.right->IsShowingHit());
  EXPECT_TRUE(s.top->IsShowingHit());
  EXPECT_EQ(GameValue::Current().BounceRemain, 4);
  const Vec3 at = LastHitEffect(s);
  EXPECT_NEAR(at.x, kBorder.x - 0.05f, 1e-5f);
  EXPECT_NEAR(at.y, kBorder.y - 0.05f, 1e-5f);
}

TEST(BallController, BallParallelToABorderItSitsOutsideOfIsClampedNotSentAway) {
  // Placed outside the right border (a portal near the edge), flying straight up: no division by a
  // zero direction component, just a clamp and a bounce.
  BallScene s({2.7f, 0});
  s.Launch({0, 1}, 5.0f);
  s.Step();
  const Vec2 p = s.ball->PrePosition();
  EXPECT_FLOAT_EQ(p.x, kBorder.x - kR);
  EXPECT_NEAR(p.y, 0.1f, 1e-6f);
  EXPECT_TRUE(std::isfinite(s.body->Position().y));
}

TEST(BallController, ContactReflectsAboutTheNormal) {
  BallScene s({0, 0});
  s.AddBox("obstacle", {1.0f, 0.0f}, {1, 1});
  const Vec2 dir = Vec2{1, 0.3f}.Normalized();
  s.Launch(dir, 10.0f);
  s.Step(2);  // the second step ends overlapping the box's face
  EXPECT_NEAR(s.ball->velocity.x, -dir.x, 1e-6f);
  EXPECT_NEAR(s.ball->velocity.y, dir.y, 1e-6f);
  EXPECT_EQ(GameValue::Current().BounceRemain, 4);
  const Vec3 at = LastHitEffect(s);
  EXPECT_NEAR(at.x, 0.5f, 0.1f);  // at the contact
  // The reflected ball leaves without a second report.
  s.Step(3);
  EXPECT_EQ(GameValue::Current().BounceRemain, 4);
  EXPECT_LT(s.body->Position().x, 0.2f);
}

TEST(BallController, ContactRules) {
  struct Case {
    Vec2 velocity;
    Vec2 normal;
    bool reflects;
  };
  const Case cases[] = {
      {{0.6f, 0.8f}, {0.6f, 0.8f}, false},    // moving away on both axes: ignored
      {{0.6f, 0.8f}, {0.6f, -0.8f}, true},    // y opposes: reflected although x agrees
      {{0.6f, 0.8f}, {-1, 0}, true},
      {{1, 0}, {1, 0}, false},                // along a face's normal, away: no turn back into it
      {{0.6f, 0.8f}, {0, 1}, false},          // leaving a face at a slant
      {{0.8f, -0.6f}, {0, 1}, true},
  };
  for (const Case& c : cases) {
    BallScene s;
    s.Launch(c.velocity, 5.0f);
    Collision2D collision;
    collision.contacts.push_back({{0.4f, -0.3f}, c.normal});
    s.ball->OnCollisionEnter2D(collision);
    const Vec2 v = c.velocity.Normalized();
    const float d = 2.0f * Vec2::Dot(v, c.normal);
    const Vec2 expected = c.reflects ? Vec2{v.x - d * c.normal.x, v.y - d * c.normal.y} : v;
    EXPECT_EQ(s.ball->velocity, expected);
    EXPECT_EQ(GameValue::Current().BounceRemain, c.reflects ? 4 : 5);
    if (c.reflects) {
      EXPECT_EQ(LastHitEffect(s), (Vec3{0.4f, -0.3f, 0}));
    }
  }
  // Outside the running phase contacts are ignored.
  BallScene s;
  s.ball->velocity = {1, 0};
  Collision2D collision;
  collision.contacts.push_back({{0, 0}, {-1, 0}});
  s.ball->OnCollisionEnter2D(collision);
  EXPECT_EQ(s.ball->velocity, (Vec2{1, 0}));
}

TEST(BallController, MovingObstacleStillBouncesTheBall) {
  BallScene s({0, 0});
  GameObject* path = s.world.CreateGameObject("path");
  path->SetPosition({-3, 0.9f});
  s.AddBox("rider", {-3, 0.9f}, {1, 0.4f}, path);
  path->AddComponent<balltest::Mover>()->velocity = {6, 0};
  s.Launch({0, 1}, 1.0f);  // slowly up, into the rider's way
  int steps = 0;
  while (s.ball->velocity.y > 0 && steps < 100) {
    s.Step();
    ++steps;
  }
  EXPECT_LT(steps, 100);
  EXPECT_LT(s.ball->velocity.y, 0.0f);
  EXPECT_EQ(GameValue::Current().BounceRemain, 4);
}

TEST(BallController, SlowMotionDrawRules) {
  struct Case {
    const char* what;
    int crystals;
    float speed;
    Vec2 crystalAt;
    bool replaying;
    bool draws;
  };
  const Case cases[] = {
      {"one crystal near", 1, 3.5f, {0.9f, 0.3f}, false, true},
      {"two crystals", 2, 3.5f, {0.9f, 0.3f}, false, false},
      {"speed exactly 3", 1, 3.0f, {0.9f, 0.3f}, false, false},
      {"too far", 1, 3.5f, {1.3f, 0.3f}, false, false},
      {"replaying", 1, 3.5f, {0.9f, 0.3f}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BallScene s({0, 0});
    AddCrystal(s, c.crystalAt);
    if (c.crystals == 2) AddCrystal(s, {-0.5f, 0});
    GameValue::Current().replayData = std::make_shared<ReplayData>();
    GameValue::Current().replayData->isReplaying = c.replaying;
    Random::Seed(7);
    s.Launch({0, 1}, c.speed);
    s.Step(5);  // flying up, away from every border and crystal collider
    EXPECT_EQ(GameValue::Current().BounceRemain, 5);
    // A draw consumes exactly one number from the random source, once per launch.
    const int next = Random::Range(0, 1 << 30);
    Random::Seed(7);
    if (c.draws) Random::Range(0, 100);
    EXPECT_EQ(next, Random::Range(0, 1 << 30));
    EXPECT_EQ(s.ball->slowMotionFlag, c.draws);
  }
}

/// Seeds whose first draw from the random source brings slow motion (>= 75) and does not.
void SlowMotionSeeds(uint64_t& slow, uint64_t& normal) {
  slow = normal = 0;
  for (uint64_t seed = 1; slow == 0 || normal == 0; ++seed) {
    Random::Seed(seed);
    (Random::Range(0, 100) >= 75 ? slow : normal) = seed;
  }
}

TEST(BallController, SlowMotionSlowsTheClockNotThePath) {
  uint64_t slow = 0, normal = 0;
  SlowMotionSeeds(slow, normal);
  struct Flight {
    std::vector<Vec2> steps;  // the ball after each physics step
    double slowSeconds = 0;   // real (unscaled) time at the slow scale
  };
  auto fly = [](uint64_t seed) {
    Flight f;
    BallScene s({0, 0});
    AddCrystal(s, {0.5f, 0.5f});
    Random::Seed(seed);
    s.Launch({0.3f, 1}, 4.5f);
    while (f.steps.size() < 90) {  // up to the top border and back down
      const uint64_t before = s.world.Clock().fixedStepCount;
      s.world.RunFrame(1.0 / 60);
      EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
      if (Time::TimeScale() == 0.05f) f.slowSeconds += 1.0 / 60;
      if (s.world.Clock().fixedStepCount != before) f.steps.push_back(s.ball->BodyPosition());
    }
    return f;
  };
  const Flight plain = fly(normal);
  const Flight slowed = fly(slow);
  EXPECT_EQ(plain.slowSeconds, 0.0);
  EXPECT_NEAR(slowed.slowSeconds, 2.0, 1.5 / 60);  // 0.1 s of game time at a twentieth
  EXPECT_EQ(slowed.steps, plain.steps);           // the same physics steps, so the same shot
  EXPECT_LT(slowed.steps.back().y, slowed.steps[40].y);  // it did bounce back down
}

class BallDrawnRate : public ::testing::TestWithParam<int> {};

TEST_P(BallDrawnRate, DrawnBallAdvancesEveryFrameInSlowMotionToo) {
  const int hz = GetParam();
  uint64_t slow = 0, normal = 0;
  SlowMotionSeeds(slow, normal);
  BallScene s({0, -4});
  AddCrystal(s, {0.5f, -3.5f});
  Random::Seed(slow);
  s.Launch({0, 1}, 4.5f);
  const uint64_t launchedAt = s.world.Clock().fixedStepCount;
  float lastY = s.ball->gameObject()->DrawPose().position.y;
  float lastSpin = s.bounder->DrawPose().rotation;
  int slowFrames = 0;
  for (int frame = 0; frame < 4 * hz && s.ball->BodyPosition().y < 4.0f; ++frame) {
    const bool flying = s.world.Clock().fixedStepCount > launchedAt;
    s.world.RunFrame(1.0 / hz);
    const float y = s.ball->gameObject()->DrawPose().position.y;
    const float spin = s.bounder->DrawPose().rotation;
    if (Time::TimeScale() < 1.0f) ++slowFrames;
    // Drawn a step behind, the ball leaves its rest in the frame of the first step, part-way; from
    // then on each frame shows its own share of the flight.
    if (flying) {
      const float share = 4.5f * s.world.Clock().deltaTime;
      SCOPED_TRACE("frame " + std::to_string(frame));
      ASSERT_NEAR(y - lastY, share, share * 0.01f + 1e-5f);
      ASSERT_LT(spin, lastSpin);  // turning clockwise, smoothly too
    }
    lastY = y;
    lastSpin = spin;
  }
  EXPECT_GT(slowFrames, 2 * hz - 2);  // two real seconds of slow motion were drawn
}

INSTANTIATE_TEST_SUITE_P(Rates, BallDrawnRate, ::testing::Values(60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST(BallController, SlowTimeReturnsEvenIfTheBallIsGone) {
  uint64_t win = 1;
  for (;; ++win) {
    Random::Seed(win);
    if (Random::Range(0, 100) >= 75) break;
  }
  BallScene s({0, 0});
  AddCrystal(s, {0.5f, 0.5f});
  Random::Seed(win);
  s.Launch({0, 1}, 4.0f);
  s.Step();
  ASSERT_EQ(Time::TimeScale(), 0.05f);
  s.world.Destroy(s.ball->gameObject());
  for (int i = 0; i < 200 && Time::TimeScale() != 1.0f; ++i) s.world.RunFrame(1.0 / 60);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
}

TEST(BallController, PortalJumpHidesTheTrailForAFifthOfASecond) {
  BallScene s({0, 0});
  s.Launch({1, 0}, 2.0f);
  s.Step();
  s.trail->SetEnabled(false);  // the portal hides it first
  s.ball->EnterPortal({-1.5f, 2.0f, 7.0f});
  EXPECT_EQ(s.body->Position(), (Vec2{-1.5f, 2.0f}));
  EXPECT_EQ(s.ball->PrePosition(), (Vec2{-1.5f, 2.0f}));
  EXPECT_EQ(s.ball->velocity, (Vec2{-1, 0}));
  EXPECT_EQ(s.ball->gameObject()->Position().z, 0.0f);

  // The next step moves on from the partner, not from the old place.
  s.Step();
  EXPECT_NEAR(s.body->Position().x, -1.54f, 1e-5f);
  EXPECT_FLOAT_EQ(s.body->Position().y, 2.0f);

  const double t0 = Time::GameTime();
  auto runUntil = [&](double t) {
    while (Time::GameTime() - t0 < t) s.world.RunFrame(1.0 / 60);
  };
  runUntil(0.1);
  EXPECT_FALSE(s.trail->Enabled());
  // A second jump within the wait restarts it.
  s.ball->EnterPortal({1.0f, 1.0f, 0});
  const double t1 = Time::GameTime();
  while (Time::GameTime() - t1 < 0.18) s.world.RunFrame(1.0 / 60);
  EXPECT_FALSE(s.trail->Enabled());
  while (Time::GameTime() - t1 < 0.22) s.world.RunFrame(1.0 / 60);
  EXPECT_TRUE(s.trail->Enabled());
}

TEST(BallController, SkinLooks) {
  struct Case {
    std::optional<SkinData> skin;
    std::string sprite;
    float scale;
    float drawn;  // the look's size times its scale: the template's size for the default and special looks
  };
  SkinData special;
  special.Name = "Pizza";
  special.Type = "special";
  SkinData unnamed;
  unnamed.Type = "special";
  SkinData other;
  other.Name = "Flag";
  other.Type = "country";
  const Case cases[] = {
      {std::nullopt, "ball-default", 1.0f, 1.0f},
      {unnamed, "ball-default", 1.0f, 1.0f},
      {special, "SkinSpecial/Pizza", 0.45f, 1.0f},
      {other, "template-look", 0.7f, 0.7f},  // left as the template has it
  };
  for (const Case& c : cases) {
    BallScene s;
    DataManager* data = DataManager::Instance();
    ASSERT_NE(data, nullptr);
    data->playerData.currentSkin = c.skin;
    s.look->sprite = "template-look";
    s.look->gameObject()->SetLocalScale({0.7f, 0.7f, 0.7f});
    s.ball->SetSkin();  // a second time (the ball's start was the first): nothing compounds
    EXPECT_EQ(s.look->sprite, c.sprite);
    EXPECT_EQ(s.look->gameObject()->LocalScale(), (Vec3{c.scale, c.scale, c.scale}));
    EXPECT_NEAR(s.look->size.x * s.look->gameObject()->LossyScale().x, c.drawn, 1e-5f) << c.sprite;
    EXPECT_NEAR(s.look->size.y * s.look->gameObject()->LossyScale().y, c.drawn, 1e-5f) << c.sprite;
  }
}

TEST(BallController, SameLaunchSameBits) {
  auto run = [] {
    BallScene s({0.3f, -3.0f}, 1000, 5);
    for (int i = 0; i < 12; ++i) {
      const float x = -2.0f + 0.37f * static_cast<float>(i);
      const float y = -1.5f + 0.55f * static_cast<float>(i % 5);
      GameObject* o = s.AddBox("obstacle", {x, y}, {0.4f, 0.3f});
      o->SetRotation(13.0f * static_cast<float>(i));
    }
    Random::Seed(3);
    s.Launch({0.31f, 0.95f}, 14.0f);
    std::vector<Vec2> out;
    for (int i = 0; i < 400; ++i) {
      s.Step();
      out.push_back(s.body->Position());
    }
    return out;
  };
  const std::vector<Vec2> a = run();
  const std::vector<Vec2> b = run();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)), 0);
  EXPECT_NE(a.front(), a.back());
}
