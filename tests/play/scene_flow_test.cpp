// Scene loads, the persistent keeper and the start-up hop.
#include <gtest/gtest.h>

#include "scenes/game_setup.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "play/game_starter.h"
#include "play/object_dont_destroy.h"

namespace {
// Checks what survives a scene change and when the change happens. The first test goes from A to B
// and back with small scenes made here, A being built by this function with one persistent and one
// ordinary object; the others cover an unregistered name and the real start scene. LoadScene only
// requests a change, so a frame must run before its result can be checked, while LoadSceneNow
// needs none.
void BuildWithKeeper(World& world) {
  world.CreateGameObject("Keeper")->AddComponent<ObjectDontDestroy>();
  world.CreateGameObject("Scenery");
}

TEST(SceneFlowTest, LoadKeepsOnlyPersistentObjects) {
  World world;
  world.RegisterScene("A", BuildWithKeeper);
  world.RegisterScene("B", [](World& w) { w.CreateGameObject("B-object"); });
  ASSERT_TRUE(world.LoadSceneNow("A"));
  // A Ref turns false once its object is destroyed, so both can still be tested after the load.
  Ref<GameObject> keeper(world.Find("Keeper"));
  Ref<GameObject> scenery(world.Find("Scenery"));
  ASSERT_TRUE(keeper && scenery);
  EXPECT_TRUE(keeper->IsPersistent());

  ASSERT_TRUE(world.LoadScene("B"));
  EXPECT_TRUE(scenery) << "the load waits for the end of the frame";
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.ActiveScene(), "B");
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(scenery);
  EXPECT_NE(world.Find("B-object"), nullptr);

  // Back in A: the new keeper sees the first one and removes its own object.
  world.LoadScene("A");
  // The first frame ends with the load of A; the second gives the new keeper a frame to be gone
  // before the count.
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(keeper);
  EXPECT_EQ(world.FindObjectsOfType<ObjectDontDestroy>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<ObjectDontDestroy>()[0]->gameObject(), keeper.Get());
  EXPECT_EQ(Application::TargetFrameRate(), 60);
}

TEST(SceneFlowTest, UnknownSceneIsRefusedWithALogLine) {
  World world;
  LogCapture log;
  EXPECT_FALSE(world.LoadScene("Nowhere"));
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("Nowhere"));
  // A frame is run because a wrongly accepted load would only show at its end.
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.ActiveScene(), "");
}

TEST(SceneFlowTest, StartSceneHopsToSplash) {
  World world;
  RegisterGameComponents();
  RegisterGameScenes(world);
  HeadlessBackend backend;
  ASSERT_TRUE(world.LoadSceneNow(kStartScene));
  RunFrames(world, backend, 1);
  EXPECT_EQ(world.ActiveScene(), "Splash");
  EXPECT_EQ(world.FindObjectsOfType<ObjectDontDestroy>().size(), 1u);
  // The starter went with its scene, while the persistent object came along.
  EXPECT_EQ(world.FindObjectsOfType<GameStarter>().size(), 0u);
}
}  // namespace
