// The pause panel's SETTINGS: the settings over the paused level, Esc closing them before it resumes,
// and reduced motion reaching the level's walls at once; their HELP over them, in the level too.
#include <gtest/gtest.h>

#include "game_test_world.h"
#include "menus/btn_pause.h"
#include "menus/settings_screen.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "playfield/wall.h"
#include "round/game_value.h"
#include "storage/game_settings.h"
#include "storage/scene_names.h"

namespace {

// Escape is pressed three times, and each press must act on one layer only: the first pauses the
// level, the second closes the settings, the third resumes. The clock's timeScale, 0 while paused
// and 1 while running, shows which layer took the key.
TEST(PauseSettings, OpenOverThePausedLevelAndEscClosesThemFirst) {
  World world;
  PrepareGameWorld(world);
  HeadlessBackend backend;
  GameValue::Current().LevelOrder = 1;
  ASSERT_TRUE(world.LoadSceneNow(kGameScene));
  RunFrames(world, backend, 3 * 60);
  // Down and up go in separate frames, so each call is a complete press and the next Escape counts
  // as a new one, not as a key still held.
  auto key = [&](Key k) {
    backend.Queue({InputEventType::KeyDown, {}, k});
    RunFrames(world, backend, 1);
    backend.Queue({InputEventType::KeyUp, {}, k});
    RunFrames(world, backend, 1);
  };
  key(Key::Escape);
  ASSERT_EQ(world.Clock().timeScale, 0.0f);
  BtnPause* pause = world.Find("BtnPause")->GetComponent<BtnPause>();
  GameObject* panel = pause->pauseObj.Get();
  ASSERT_NE(panel, nullptr);
  GameObject* open = panel->FindChild("SafeArea/Box/BtnSettings");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->GetComponent<Button>()->Press());
  RunFrames(world, backend, 1);
  const SettingsScreen* settings = world.FindObjectOfType<SettingsScreen>();
  ASSERT_NE(settings, nullptr) << "the settings show";

  // Reduced motion, set here, stops the walls' flashes in this very level.
  GameObject* box = settings->gameObject()->FindChild("Box");
  // The press goes through the button, so the one click has to do both things checked below: store
  // the setting and reach walls that already exist.
  ASSERT_TRUE(box->FindChild("BtnReducedMotion")->GetComponent<Button>()->Press());
  EXPECT_TRUE(GameSettings::StoredReducedMotion());
  for (Wall* wall : world.FindObjectsOfType<Wall>()) EXPECT_FALSE(wall->flashes) << wall->gameObject()->Name();

  key(Key::Escape);
  EXPECT_EQ(world.FindObjectOfType<SettingsScreen>(), nullptr) << "Esc closed the settings";
  EXPECT_TRUE(panel->ActiveSelf()) << "and left the pause panel";
  // Still 0 here means the same Escape did not also reach the pause panel and resume the level.
  EXPECT_EQ(world.Clock().timeScale, 0.0f);
  key(Key::Escape);
  EXPECT_EQ(world.Clock().timeScale, 1.0f) << "the next Esc resumes";
  // The press above stored reduced motion, so the preferences are reset to keep it out of the
  // tests that follow.
  world.Quit();
  PlayerPrefsX::Reset();
}

// HELP from the pause panel's settings stays in the paused level: its BACK, and Esc, go back to the
// settings, not to another screen.
TEST(PauseSettings, HelpOpensOverTheSettingsAndGoesBackToThem) {
  // Each way back gets its own world and a full walk through the panels; the trace names the pass
  // in any failure message.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "BACK");
    World world;
    PrepareGameWorld(world);
    HeadlessBackend backend;
    GameValue::Current().LevelOrder = 1;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    RunFrames(world, backend, 3 * 60);
    // An ASSERT inside a lambda returns from the lambda alone: a failed press is recorded and
    // skips its frame, but the test body goes on.
    auto press = [&](GameObject* node) {
      ASSERT_NE(node, nullptr);
      ASSERT_TRUE(node->GetComponent<Button>()->Press());
      RunFrames(world, backend, 1);
    };
    BtnPause* pause = world.Find("BtnPause")->GetComponent<BtnPause>();
    // Opened by a direct call, so the only Escape in this test is the one meant for the help
    // panel.
    pause->OpenPanel();
    RunFrames(world, backend, 1);
    press(pause->pauseObj->FindChild("SafeArea/Box/BtnSettings"));
    GameObject* settings = world.FindObjectOfType<SettingsScreen>()->gameObject();
    press(settings->FindChild("Box/BtnHelp"));
    GameObject* help = world.Find("HelpPanel");
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->ActiveInHierarchy());
    if (escape) {
      backend.Queue({InputEventType::KeyDown, {}, Key::Escape});
      RunFrames(world, backend, 1);
      backend.Queue({InputEventType::KeyUp, {}, Key::Escape});
      RunFrames(world, backend, 1);
    } else {
      press(help->FindChild("Box/BtnBack"));
    }
    // Help is hidden, not destroyed, so the pointer found earlier can still be read; the settings
    // checked next are likewise the same object that opened it.
    EXPECT_FALSE(help->ActiveSelf());
    EXPECT_TRUE(settings->ActiveInHierarchy()) << "the settings it was opened from";
    EXPECT_TRUE(pause->PanelShown());
    EXPECT_EQ(world.ActiveScene(), kGameScene);
    EXPECT_EQ(world.Clock().timeScale, 0.0f) << "still paused";
    world.Quit();
    PlayerPrefsX::Reset();
  }
}

}  // namespace
