// The moving paths' guides: drawn while the level waits for the shot, gone once the ball flies, and
// never with the path-guides setting off.
#include "playfield/path_guides.h"

#include <gtest/gtest.h>

#include "game_test_world.h"
#include "platform/backend/headless_backend.h"
#include "round/game_session.h"
#include "storage/game_settings.h"
#include "storage/scene_names.h"

namespace {

TEST(PathGuides, ShownWhileTheLevelWaitsForTheShotAndOnlyWithTheSetting) {
  struct Case {
    bool setting;
    bool shown;
  } const cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    World world;
    HeadlessBackend backend(450, 800);
    PrepareGameWorld(world);
    GameSettings settings = GameSettings::Load();
    settings.pathGuides = c.setting;
    ASSERT_TRUE(settings.Save());
    GameValue::Current().LevelOrder = 20;  // a level with moving paths
    GameSession::Current().isRestart = true;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    RunFrames(world, backend, 30);
    PathGuides* guides = world.FindObjectOfType<PathGuides>();
    ASSERT_NE(guides, nullptr);
    EXPECT_GT(guides->LineCount(), 0);
    EXPECT_EQ(guides->Shown(), c.shown);
    GameController* controller = GameController::Instance();
    ASSERT_NE(controller, nullptr);
    controller->Begin();  // the shot is on its way
    RunFrames(world, backend, 2);
    EXPECT_FALSE(guides->Shown());
    world.Quit();
    PlayerPrefsX::Reset();
  }
}

}  // namespace
