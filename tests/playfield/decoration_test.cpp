// Decorations: FakeEntity, the animation varieties, the bobbing and the scrolling texture.
#include <cmath>
#include <set>

#include "platform/tween/animator.h"
#include "platform/base/random.h"
#include "platform/render/sprite_renderer.h"
#include "playfield/cell_animation_speed.h"
#include "playfield/entity.h"
#include "playfield/fake_entity.h"
#include "playfield/ground_scroll.h"
#include "playfield/shake_object.h"
#include "playfield/virus_anim_speed.h"
#include "playfield_test_support.h"

namespace {
using namespace playfield_test;
using DecorationTest = PlayfieldTest;

// Spawns decoration templates, or adds a single component to a bare object, then runs fixed frames
// of a sixtieth of a second and reads back transforms, animators and texture offsets. Components
// do their work as frames run, so values are set before the first frame and checked after it.
// Tests that involve chance seed Random first, which makes their spread of values repeatable.
TEST_F(DecorationTest, FakeEntityIsPlacedLikeAnObjectThenDropsItself) {
  World world;
  GameObject* o = Spawn("deco-cell", {1, 1, 0});
  ASSERT_NE(o, nullptr);
  Ref<Entity> entity(o->GetComponent<Entity>());
  ASSERT_TRUE(entity);
  // Sizing and turning come before the first frame because the component that offers them is gone
  // after it; the results live on in the object's transform.
  entity->Scale({0.5f, 0.5f});
  entity->Rotate(45);
  world.RunFrame(kFrame);
  EXPECT_FALSE(entity) << "a list holding it reads the entry as gone";
  EXPECT_EQ(o->GetComponent<FakeEntity>(), nullptr);
  EXPECT_EQ(o->LocalScale(), Vec3(0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(o->Rotation(), 45);
  EXPECT_NE(o->GetComponent<SpriteRenderer>(), nullptr) << "the decoration stays";
}

TEST_F(DecorationTest, CellsAnimateAtRandomSpeedsWithinTheRange) {
  World world;
  Random::Seed(7);
  std::set<float> speeds;
  for (int i = 0; i < 8; ++i) ASSERT_NE(Spawn("deco-cell", {0, float(i), 0}), nullptr);
  world.RunFrame(kFrame);
  for (Animator* a : world.FindObjectsOfType<Animator>()) {
    EXPECT_GE(a->speed, CellAnimationSpeed::kMinSpeed);
    EXPECT_LE(a->speed, CellAnimationSpeed::kMaxSpeed);
    // The set keeps distinct values only, so more than 4 from eight cells allows a few to coincide
    // but fails if they share one speed.
    speeds.insert(a->speed);
  }
  EXPECT_GT(speeds.size(), 4u);
}

TEST_F(DecorationTest, VirusesStartTheirAnimationsOutOfStepWithinASecond) {
  World world;
  Random::Seed(11);
  for (int i = 0; i < 6; ++i) ASSERT_NE(Spawn("deco-virus", {0, float(i), 0}), nullptr);
  std::vector<Animator*> animators = world.FindObjectsOfType<Animator>();
  ASSERT_EQ(animators.size(), 6u);
  for (Animator* a : animators) EXPECT_FALSE(a->Enabled()) << "the template leaves them stopped";
  std::set<int> startFrames;
  std::vector<bool> seen(animators.size(), false);
  // 64 frames are about 1.07 s, just enough for a start delayed by a full second.
  for (int frame = 1; frame <= 64; ++frame) {
    world.RunFrame(kFrame);
    for (size_t i = 0; i < animators.size(); ++i)
      if (!seen[i] && animators[i]->Enabled()) {
        // Latched so that each animator adds only the frame in which it was first found running.
        seen[i] = true;
        startFrames.insert(frame);
      }
  }
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "virus " << i;
  EXPECT_GT(startFrames.size(), 2u);
}

// Follows one cycle by frame count: rest lasts about 60 frames and bobbing about 30. The checks
// fall at frame 59 (resting), 63 (bobbing), 94 (back at the origin) and 144 (still resting, as the
// next bob is due near 150).
TEST(ShakeObjectTest, RestsBobsAndReturnsToItsOrigin) {
  World world;
  GameObject* o = world.CreateGameObject("deco");
  auto* shake = o->AddComponent<ShakeObject>();
  shake->delay = 1.0f;
  shake->duration = 0.5f;
  shake->speed = 2.0f;
  shake->amount = 0.02f;
  shake->originPos = {1, 2, 0};
  o->SetLocalPosition(shake->originPos);

  // Rest: one second of game time, the object does not move.
  for (int i = 0; i < 59; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(o->LocalPosition(), shake->originPos);
  EXPECT_EQ(shake->currentDuration, 0.0f);

  // Bob: each frame adds sin(t * speed) * amount, accumulating.
  for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);
  ASSERT_GT(shake->currentDuration, 0.0f);
  const float before = o->LocalPosition().y;
  world.RunFrame(kFrame);
  // Read after the frame, so this is the same clock value the component used and the sum below can
  // be compared exactly. The step follows game time, not time since the bob began, and is at most
  // 0.02.
  const float t = static_cast<float>(Time::GameTime());
  EXPECT_EQ(o->LocalPosition().y, before + std::sin(t * 2.0f) * 0.02f);
  EXPECT_NE(o->LocalPosition().y, shake->originPos.y);
  EXPECT_EQ(o->LocalPosition().x, 1.0f);

  // Half a second of bobbing, then back at the origin and resting again.
  for (int i = 0; i < 31; ++i) world.RunFrame(kFrame);
  // Exact equality holds only if the position is set back to originPos; the summed sine steps
  // would not cancel out by themselves.
  EXPECT_EQ(o->LocalPosition(), shake->originPos);
  EXPECT_EQ(shake->currentDuration, 0.0f);
  EXPECT_EQ(shake->shakePos, shake->originPos);
  for (int i = 0; i < 50; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(o->LocalPosition(), shake->originPos) << "resting for the next second";

  // Paused, nothing moves.
  Time::SetTimeScale(0);
  const float delay = shake->currentDelay;
  for (int i = 0; i < 120; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(shake->currentDelay, delay);
}

TEST(GroundScrollTest, OffsetStaysBetweenMinusOneAndZeroAndWraps) {
  World world;
  GameObject* o = world.CreateGameObject("ground");
  auto* renderer = o->AddComponent<SpriteRenderer>();
  auto* scroll = o->AddComponent<GroundScroll>();
  EXPECT_EQ(scroll->Speed, 0.25f);

  world.RunFrame(kFrame);
  EXPECT_GT(scroll->offset.x, -1.0f);
  // The offset starts at -1 and one frame adds 0.25 / 60, about 0.0042, giving roughly -0.9958.
  EXPECT_NEAR(scroll->offset.x, -1.0f + 0.25f / 60, 1e-6);
  EXPECT_EQ(renderer->textureOffset, scroll->offset);

  int wraps = 0;
  float previous = scroll->offset.x;
  // With the frame above this makes 541 frames, about 9.02 s or 2.25 widths, so the offset passes
  // zero near 4 s and 8 s and stays well clear of a third time.
  for (int i = 0; i < 60 * 9; ++i) {
    world.RunFrame(kFrame);
    const float x = scroll->offset.x;
    ASSERT_GE(x, -1.0f);
    ASSERT_LE(x, 0.0f);
    // The offset only rises between wraps, so a drop marks one. A frame moves it by about 0.0042,
    // which is why it must land below -0.99.
    if (x < previous) {
      ++wraps;
      EXPECT_LT(x, -0.99f) << "back to about -1";
    }
    previous = x;
    EXPECT_EQ(renderer->textureOffset.x, x);
    EXPECT_EQ(renderer->textureOffset.y, 0.0f);
  }
  EXPECT_EQ(wraps, 2) << "0.25 widths a second: once every 4 s";
}
}  // namespace
