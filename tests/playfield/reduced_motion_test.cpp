// Reduced motion, as the settings store it: decorations do not bob and the walls do not flash.
#include <gtest/gtest.h>

#include "game_test_world.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/game_object.h"
#include "playfield/shake_object.h"
#include "playfield/wall.h"
#include "storage/player_prefs_x.h"
#include "storage/scene_names.h"
#include "storage/store_keys.h"

namespace {

TEST(ReducedMotionTest, StopsTheShakeAndTheWallFlashes) {
  // The pass with the setting off is the control: the same set-up must bob and flash there,
  // otherwise the other pass could succeed merely because nothing ran.
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    World world;
    PrepareGameWorld(world);
    ASSERT_TRUE(PlayerPrefsX::SetBool(store_keys::kReducedMotion, reduced));
    HeadlessBackend backend;

    GameObject* deco = world.CreateGameObject("deco");
    // The decoration is made before the game scene is loaded, so it has to be kept through that
    // load or the pointers used in the loop below would dangle.
    world.DontDestroyOnLoad(deco);
    auto* shake = deco->AddComponent<ShakeObject>();
    shake->delay = 0.2f;
    shake->duration = 2.0f;
    shake->amount = 0.05f;
    shake->originPos = {1, 2, 0};
    deco->SetLocalPosition(shake->originPos);

    GameValue::Current().LevelOrder = 1;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    bool moved = false;
    for (int i = 0; i < 90; ++i) {
      RunFrames(world, backend, 1);
      // Once true it stays true. A bob returns to originPos again and again, so comparing only
      // after the last frame could miss it.
      moved = moved || !(deco->LocalPosition() == shake->originPos);
    }
    EXPECT_EQ(moved, !reduced) << "the bob";

    const std::vector<Wall*> walls = world.FindObjectsOfType<Wall>();
    ASSERT_EQ(walls.size(), 4u);
    for (Wall* wall : walls) {
      wall->OnCollision();
      EXPECT_EQ(wall->IsShowingHit(), !reduced) << wall->gameObject()->Name();
    }
    world.Quit();
  }
  // The last pass stored reduced motion as on; clearing the preferences keeps it from reaching
  // later tests in the same process.
  PlayerPrefsX::Reset();
}

}  // namespace
