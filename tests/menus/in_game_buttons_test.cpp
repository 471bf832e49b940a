// The in-game buttons: scene moves, the time scale they leave, the pause rules and the last level.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menus/btn_back_to_level.h"
#include "round/game_session.h"
#include "menus/btn_back_to_main.h"
#include "menus/btn_next_level.h"
#include "menus/btn_pause.h"
#include "menus/btn_replay.h"
#include "menus/btn_reset.h"
#include "menus/mask_close.h"
#include "platform/ui/button.h"
#include "screens/screen_test_support.h"

namespace {
using screen_test::ScreenTest;

class InGameButtonsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* scene : {"Game", "Level", "Menu"})
      world.RegisterScene(scene, [](World& w) { w.CreateGameObject("SceneContent"); });
  }

 public:
  /// A button node with component T bound to its click.
  template <class T>
  Button* MakeButton() {
    // Button goes on before T because some tests invoke the click with no frame in between, so T
    // must bind to it as it is added.
    GameObject* node = world.CreateGameObject("Button");
    Button* button = node->AddComponent<Button>();
    node->AddComponent<T>();
    return button;
  }
};

TEST_F(InGameButtonsTest, SceneMovesAndTheTimeScaleTheyLeave) {
  struct Case {
    std::string name;
    // A pointer to one MakeButton instantiation, so that a single table can hold buttons with
    // different components.
    Button* (InGameButtonsTest::*make)();
    std::string scene;
    float timeScale;  // after a click made while paused
  };
  // The click is made at time scale 0: a row with 1.0 expects the button to restore it, a row with
  // 0.0 expects it to be left alone.
  const Case cases[] = {
      {"reset", &InGameButtonsTest::MakeButton<BtnReset>, "Game", 1.0f},
      {"back to menu", &InGameButtonsTest::MakeButton<BtnBackToMain>, "Menu", 1.0f},
      {"next level", &InGameButtonsTest::MakeButton<BtnNextLevel>, "Game", 0.0f},
      {"replay", &InGameButtonsTest::MakeButton<BtnReplay>, "Game", 0.0f},
      {"back to levels", &InGameButtonsTest::MakeButton<BtnBackToLevel>, "Level", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(world.LoadSceneNow("Level"));
    GameValue::Current().LevelOrder = 71;
    GameValue::Current().replayData = std::make_shared<ReplayData>();
    // Starts at the opposite of what reset (true) and next level (false) must leave, so a click
    // that did not write it would fail. Replay starts at true and must keep it.
    GameSession::Current().isRestart = c.name != "reset";
    Button* button = (this->*c.make)();
    world.RunFrame(1.0 / 60);  // the button starts
    Time::SetTimeScale(0.0f);
    button->onClick.Invoke();
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), c.scene);
    // For "back to levels" the scene name is Level before and after, so only the missing node
    // proves a load.
    EXPECT_EQ(world.Find("Button"), nullptr) << "the scene was loaded";
    EXPECT_EQ(Time::TimeScale(), c.timeScale);
    Time::SetTimeScale(1.0f);

    if (c.name == "reset") {
      EXPECT_TRUE(GameSession::Current().isRestart);
    }
    if (c.name == "next level") {
      EXPECT_EQ(GameValue::Current().LevelOrder, 72);
      EXPECT_FALSE(GameSession::Current().isRestart);
    } else {
      EXPECT_EQ(GameValue::Current().LevelOrder, 71);
    }
    if (c.name == "replay") {
      EXPECT_TRUE(GameValue::Current().replayData->isPlayReplay);
      EXPECT_TRUE(GameSession::Current().isRestart) << "unchanged";
    } else {
      EXPECT_FALSE(GameValue::Current().replayData->isPlayReplay);
    }
  }
}

TEST_F(InGameButtonsTest, ReplayWithoutARecordedLaunchStays) {
  ASSERT_TRUE(world.LoadSceneNow("Level"));
  GameValue::Current().replayData.reset();
  LogCapture log;
  MakeButton<BtnReplay>()->onClick.Invoke();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.ActiveScene(), "Level");
  EXPECT_EQ(log.Count("-- BtnReplay.OnClick() --"), 1);
  EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(InGameButtonsTest, NextLevelIsDisabledOnTheLastLevel) {
  // The two sides of the limit: 71 still has a next level, 72 has none.
  for (const std::int32_t level : {71, 72}) {
    GameValue::Current().LevelOrder = level;
    Button* button = MakeButton<BtnNextLevel>();
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(button->interactable, level != 72) << level;
  }
}

TEST_F(InGameButtonsTest, PauseOnlyWhileWaitingOrFlying) {
  GameController* controller = MakeController();
  GameObject* panel = world.CreateGameObject("PausePanel");
  panel->SetActive(false);
  GameObject* node = world.CreateGameObject("Pause");
  Button* button = node->AddComponent<Button>();
  node->AddComponent<BtnPause>()->pauseObj = panel;

  ASSERT_EQ(controller->CurrentState(), GameState::Begin);
  button->onClick.Invoke();
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(panel->ActiveSelf());
  button->onClick.Invoke();
  EXPECT_FALSE(panel->ActiveSelf()) << "every accepted tap flips the panel";
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "and pauses again";

  // No tap brings the scale back, so it is set by hand; otherwise the next check for 0 would pass
  // without a pause.
  Time::SetTimeScale(1.0f);
  controller->Begin();
  ASSERT_EQ(controller->CurrentState(), GameState::Running);
  button->onClick.Invoke();
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(panel->ActiveSelf());

  Time::SetTimeScale(1.0f);
  // Panel hidden and time running, so a tap wrongly accepted after the win would show in both
  // checks.
  panel->SetActive(false);
  controller->Win();
  ASSERT_EQ(controller->CurrentState(), GameState::Win);
  button->onClick.Invoke();
  EXPECT_EQ(Time::TimeScale(), 1.0f) << "ignored after the attempt";
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(InGameButtonsTest, MaskCloseHidesItsOwnNode) {
  Button* mask = MakeButton<MaskClose>();
  mask->onClick.Invoke();
  EXPECT_FALSE(mask->gameObject()->ActiveSelf());
}
}  // namespace
