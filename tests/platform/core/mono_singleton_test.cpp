/*
 * Checks how a component class gets its single shared instance and when it loses it. A lookup
 * returns the registered component, else one already present in the world, and only failing both
 * creates a temporary object and logs it. The slot empties when the instance's scene is left or
 * the world quits, so each test starts without an instance from the one before.
 */
#include "platform/core/mono_singleton.h"

#include <gtest/gtest.h>

#include "platform/base/log.h"

namespace {
class DataManager : public MonoSingleton<DataManager> {
 public:
  int inits = 0;
  void Init() override { ++inits; }
};

// Registered by its first lookup only, like a controller with its own creation hook.
class LateController : public MonoSingleton<LateController> {
 public:
  // Replacing Awake leaves out the registration that would happen there, so the slot stays empty
  // until Instance() searches the world.
  void Awake() override {}
};

TEST(MonoSingletonTest, MissingServiceBecomesATemporaryObjectWithOneLogLine) {
  World world;
  LogCapture log;
  DataManager* dm = DataManager::Instance();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->gameObject()->Name(), "Temp Instance of DataManager");
  EXPECT_EQ(log.Count("No instance of DataManager, a temporary one is created."), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(DataManager::Instance(), dm);
  // The second lookup finds the temporary object registered, so it neither creates nor logs again.
  EXPECT_EQ(log.Lines().size(), 1u);
  world.Quit();
  EXPECT_FALSE(DataManager::HasInstance()) << "quitting clears the slot";
}

TEST(MonoSingletonTest, FirstCreatedIsRegisteredAndTheSlotEmptiesWithItsObject) {
  World world;
  world.RegisterScene("S", [](World& w) {
    w.CreateGameObject("first")->AddComponent<DataManager>();
    w.CreateGameObject("second")->AddComponent<DataManager>();
  });
  world.LoadSceneNow("S");
  DataManager* first = world.Find("first")->GetComponent<DataManager>();
  EXPECT_EQ(DataManager::Instance(), first);
  EXPECT_EQ(first->inits, 1);
  // Init runs for the registered copy only.
  EXPECT_EQ(world.Find("second")->GetComponent<DataManager>()->inits, 0) << "the extra copy stays unregistered";

  world.RegisterScene("T", [](World& w) { w.CreateGameObject("next")->AddComponent<DataManager>(); });
  world.LoadSceneNow("T");
  EXPECT_EQ(DataManager::Instance()->gameObject()->Name(), "next");
  world.Quit();
}

TEST(MonoSingletonTest, OwnCreationHookIsRegisteredByLookup) {
  World world;
  LogCapture log;
  world.RegisterScene("Game", [](World& w) { w.CreateGameObject("controller")->AddComponent<LateController>(); });
  world.LoadSceneNow("Game");
  EXPECT_FALSE(LateController::HasInstance());
  // The Ref turns false once its object is gone, which shows below that reloading the scene
  // replaced the controller.
  Ref<LateController> c(LateController::Instance());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->gameObject()->Name(), "controller");
  EXPECT_EQ(log.Lines().size(), 0u);
  // Leaving the scene empties the slot; the next game scene's controller is found.
  world.LoadSceneNow("Game");
  EXPECT_FALSE(LateController::HasInstance());
  EXPECT_FALSE(c);
  EXPECT_NE(LateController::Instance(), nullptr);
  world.Quit();
}
}  // namespace
