// The border walls' hit look.
#include "platform/render/sprite_renderer.h"
#include "playfield/wall.h"
#include "playfield_test_support.h"

namespace {
using namespace playfield_test;

// Touches one wall twice, 0.1 s apart, to show that the second touch restarts the 0.2 s countdown.
TEST(WallTest, HitLookLastsUntilAFifthOfASecondAfterTheLastTouch) {
  World world;
  GameObject* o = world.CreateGameObject("rightWall");
  auto* renderer = o->AddComponent<SpriteRenderer>();
  renderer->sprite = "wall-v";
  auto* wall = o->AddComponent<Wall>();
  wall->normalSprite = "wall-v";
  wall->colisionSprite = "wall-v-hit";
  world.RunFrame(kFrame);

  wall->OnCollision();
  EXPECT_EQ(renderer->sprite, "wall-v-hit");
  RunSeconds(world, 0.1);
  wall->OnCollision();  // cancels the pending return
  RunSeconds(world, 0.15);
  EXPECT_EQ(renderer->sprite, "wall-v-hit") << "0.25 s after the first, 0.15 s after the second";
  EXPECT_TRUE(wall->IsShowingHit());
  // Rounds to 4 frames. With the 9 before, that is 13 frames or about 0.217 s after the second
  // touch, just past the 12 frames of 0.2 s.
  RunSeconds(world, 0.0667);
  EXPECT_EQ(renderer->sprite, "wall-v");
  EXPECT_FALSE(wall->IsShowingHit());
}
}  // namespace
