// Obstacle glow, brick damage and its looks, driven by touches.
#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sprite_renderer.h"
#include "playfield/brick.h"
#include "playfield/obstacle.h"
#include "playfield_test_support.h"

namespace {
using namespace playfield_test;
using ObstacleTest = PlayfieldTest;

// Plays touches on obstacles and bricks and follows the sprite name, the durability and the
// bursts. Touch hands an empty collision straight to the handler, so most steps need no ball and
// no physics contact, and it works on bricks because they are found as obstacles too. A touch
// changes the look at once, and a timer of a tenth of a second then settles it, so the tests step
// the world to just before or just after that moment. Bursts are separate objects and are still
// there once their brick is gone.
void Touch(GameObject* o) { o->GetComponent<Obstacle>()->OnCollisionEnter2D(Collision2D{}); }
// Returns a reference into the renderer, so it must not be called or kept once the object is gone.
const std::string& Look(GameObject* o) { return o->GetComponent<SpriteRenderer>()->sprite; }

TEST_F(ObstacleTest, GlowEndsATenthOfASecondAfterTheFirstTouch) {
  World world;
  GameObject* o = Spawn("obstacle-square");
  ASSERT_NE(o, nullptr);
  world.RunFrame(kFrame);
  EXPECT_EQ(Look(o), "obstacle-square");
  Touch(o);
  EXPECT_EQ(Look(o), "glow-square");
  RunSeconds(world, 0.05);
  // If this touch restarted the timer, the glow would last until 0.15 s and the last check would
  // still see it.
  Touch(o);  // the first timer is not cancelled
  RunSeconds(world, 0.0333);
  EXPECT_EQ(Look(o), "glow-square") << "0.083 s after the first touch";
  RunSeconds(world, 0.0333);
  EXPECT_EQ(Look(o), "obstacle-square") << "0.117 s after the first touch";
}

TEST_F(ObstacleTest, ABallBodyRunningIntoAnObstacleMakesItGlow) {
  World world;
  GameObject* o = Spawn("obstacle-circle", {0, 1, 0});
  ASSERT_NE(o, nullptr);
  GameObject* ball = world.CreateGameObject("ball");
  auto* body = ball->AddComponent<Rigidbody2D>();
  body->bodyType = BodyType::Kinematic;
  ball->AddComponent<CircleCollider2D>()->radius = 0.25f;
  world.RunFrame(kFrame);
  EXPECT_EQ(Look(o), "obstacle-circle");
  // A real contact this time: the ball's top reaches y = 0.65, inside the circle centred at y = 1.
  body->MovePosition({0, 0.4f});
  RunSeconds(world, 0.05);
  EXPECT_EQ(Look(o), "glow-circle");
}

TEST_F(ObstacleTest, BrickOfThreeShowsItsLooksAndBreaksAtTheThirdTouch) {
  World world;
  GameObject* o = Spawn("brick-3", {0.5f, -1, 0});
  ASSERT_NE(o, nullptr);
  Ref<GameObject> brickObject(o);
  world.RunFrame(kFrame);
  auto* brick = o->GetComponent<Brick>();
  // One burst for each durability a touch can leave: 2, 1 and, for the break, 0.
  ASSERT_EQ(brick->Effects.size(), 3u);
  for (const auto& e : brick->Effects) ASSERT_TRUE(e) << "every burst copy exists";
  EXPECT_EQ(Look(o), "brick-3");

  // Touch, then the look right away (glow d) and 0.12 s later (colour entry size - d).
  struct Step {
    int durability;
    const char* glow;
    const char* after;
    int burst;
  };
  // The durability left after a touch picks the burst. The first touch takes 3 to 2 and plays
  // burst 2, the second takes 2 to 1 and plays burst 1.
  const Step steps[] = {{2, "glow-brick-3-cracked", "brick-3-cracked", 2},
                        {1, "glow-brick-3-broken", "brick-3-broken", 1}};
  for (const Step& s : steps) {
    Touch(o);
    EXPECT_EQ(brick->durability, s.durability);
    EXPECT_EQ(Look(o), s.glow);
    ParticleEffect* burst = brick->Effects[s.burst].Get();
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_EQ(burst->PlayCount(), 1u);
    EXPECT_EQ(burst->gameObject()->Position(), o->Position());
    // Long enough for the 0.1 s look timer to fire before the next touch, so the steps do not
    // overlap.
    RunSeconds(world, 0.12);
    EXPECT_EQ(Look(o), s.after);
  }
  // Burst 0 is kept for the break and must not have played while the brick still held.
  EXPECT_EQ(brick->Effects[0]->PlayCount(), 0u);

  Touch(o);
  ParticleEffect* breakBurst = brick->Effects[0].Get();
  EXPECT_EQ(breakBurst->PlayCount(), 1u);
  EXPECT_EQ(breakBurst->gameObject()->Position(), o->Position());
  EXPECT_EQ(Look(o), "brick-3-broken") << "breaking shows nothing new";
  EXPECT_TRUE(brickObject) << "the brick goes one physics step later";
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  EXPECT_FALSE(brickObject);
  EXPECT_TRUE(breakBurst->IsPlaying()) << "the bursts outlive the brick";
}

TEST_F(ObstacleTest, BrickOfOneBreaksAtOnceWithBurstZero) {
  World world;
  GameObject* o = Spawn("brick-1", {-1, 2, 0});
  ASSERT_NE(o, nullptr);
  Ref<GameObject> brickObject(o);
  world.RunFrame(kFrame);
  // Copied out of the brick, whose own Effects list is gone by the time the burst is checked
  // again.
  Ref<ParticleEffect> burst = o->GetComponent<Brick>()->Effects.at(0);
  Touch(o);
  EXPECT_TRUE(burst->IsPlaying());
  EXPECT_EQ(burst->gameObject()->Position(), Vec3(-1, 2, 0));
  RunSeconds(world, 0.05);
  EXPECT_FALSE(brickObject);
  EXPECT_TRUE(burst);
}

TEST_F(ObstacleTest, QuickTouchesEndOnTheLookOfTheFinalDurability) {
  World world;
  GameObject* o = Spawn("brick-3");
  ASSERT_NE(o, nullptr);
  world.RunFrame(kFrame);
  Touch(o);
  RunSeconds(world, 0.05);
  Touch(o);  // the first timer reads the durability when it fires
  // Now at about 0.117 s: the first timer, due at 0.1 s, has fired and the second, due at 0.15 s,
  // has not. The look is already the one for durability 1, so the first timer did not use the 2
  // that held when it was set.
  RunSeconds(world, 0.0667);
  EXPECT_EQ(Look(o), "brick-3-broken");
  // Past 0.15 s, so the second timer has fired as well and must not change the look.
  RunSeconds(world, 0.1);
  EXPECT_EQ(Look(o), "brick-3-broken");
}

TEST_F(ObstacleTest, ALookTimerDueAfterTheBreakLeavesTheBrickAlone) {
  World world;
  GameObject* o = Spawn("brick-2");
  ASSERT_NE(o, nullptr);
  Ref<GameObject> brickObject(o);
  world.RunFrame(kFrame);
  Touch(o);
  EXPECT_EQ(Look(o), "glow-brick-2-cracked");
  RunSeconds(world, 0.0833);
  Touch(o);  // breaks; the first look timer is due before the brick is gone
  EXPECT_EQ(o->GetComponent<Brick>()->durability, 0);
  // This frame takes the time to about 0.1 s, when the timer from the first touch falls due on a
  // brick already at durability 0.
  world.RunFrame(kFrame);
  // The brick may or may not be gone by now, and both are accepted. If it remains, the late timer
  // must not have changed its look.
  if (brickObject) {
    EXPECT_EQ(Look(o), "glow-brick-2-cracked");
  }
  RunSeconds(world, 0.05);
  EXPECT_FALSE(brickObject);
}

TEST_F(ObstacleTest, BrickTemplatesWithShortArraysAreRefused) {
  // Each row breaks one rule: a durability below 1, too few colours for 3 points, one glow for 2
  // points, and one burst for 2 points. The last two rows show that colours may be one fewer than
  // the durability, since an untouched brick wears the sprite it came with.
  const char* bad[] = {
      R"({"durability": 0, "glow": [], "effectCores": []})",
      R"({"durability": 3, "colors": ["a"], "glow": ["a", "b", "c"], "effectCores": ["x", "y", "z"]})",
      R"({"durability": 2, "colors": ["a"], "glow": ["a"], "effectCores": ["x", "y"]})",
      R"({"durability": 2, "colors": ["a"], "glow": ["a", "b"], "effectCores": ["x"]})",
  };
  for (const char* fields : bad) {
    World world;
    LogCapture log;
    // The JSON library reads a brace list of string-keyed pairs as an object; the extra pair of
    // braces makes "components" an array holding that one object.
    nlohmann::json root = {{"components", {{{"type", "Brick"}, {"fields", nlohmann::json::parse(fields)}}}}};
    Template tmpl{"test/brick", std::make_shared<const nlohmann::json>(root)};
    EXPECT_EQ(Instantiate(tmpl, {}), nullptr) << fields;
    EXPECT_EQ(log.ErrorCount(), 1) << fields;
  }
}
}  // namespace
