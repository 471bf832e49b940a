// A player without a mouse, on the headless backend: from the menu to level select, into level 1 and
// back, and to every setting and the help, with Tab, the arrows, Enter and Esc only. No pointer event
// is ever sent.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_test_world.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/game_object.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "screens/btn_level.h"
#include "storage/game_settings.h"
#include "storage/player_prefs_x.h"
#include "storage/scene_names.h"

namespace {

class KeyboardPlay : public ::testing::Test {
 protected:
  KeyboardPlay() { PrepareGameWorld(world); }
  ~KeyboardPlay() override {
    world.Quit();
    PlayerPrefsX::Reset();
  }

  void Frames(int n) { RunFrames(world, backend, static_cast<uint64_t>(n)); }
  void Press(Key key) {
    backend.Queue({InputEventType::KeyDown, {}, key});
    Frames(1);
    backend.Queue({InputEventType::KeyUp, {}, key});
    Frames(1);
  }
  const Selectable* Focused() { return world.System<UiSystem>().Focus().Focused(); }
  std::string FocusedName() { return Focused() != nullptr ? Focused()->gameObject()->Name() : ""; }
  /// Presses `key` until `wanted` holds for the focused control; false after a screen's worth.
  template <class Test>
  bool FocusWith(Key key, Test wanted) {
    for (int i = 0; i < 40; ++i) {
      if (Focused() != nullptr && wanted(*Focused())) return true;
      Press(key);
    }
    return false;
  }
  bool RingShown() {
    const GameObject* ring = world.System<UiSystem>().Focus().Ring();
    return ring != nullptr && ring->ActiveInHierarchy();
  }

  World world;
  HeadlessBackend backend{1080, 1920};
};

TEST_F(KeyboardPlay, MenuToLevelOneAndBackWithoutTheMouse) {
  ASSERT_TRUE(world.LoadSceneNow(kMenuScene));
  Frames(150);  // past the PLAY button's fade-in
  EXPECT_FALSE(RingShown()) << "no ring before a key";

  // Menu: Tab to PLAY, Enter.
  ASSERT_TRUE(FocusWith(Key::Tab, [](const Selectable& s) { return s.gameObject()->Name() == "BtnPlay"; }));
  EXPECT_TRUE(RingShown());
  Press(Key::Enter);
  Frames(2);
  ASSERT_EQ(world.ActiveScene(), kLevelScene);

  // Level select: the focus is still shown and starts on the next level to play.
  Frames(30);
  const auto isLevel = [](int order) {
    return [order](const Selectable& s) {
      const BtnLevel* level = s.gameObject()->GetComponent<BtnLevel>();
      return level != nullptr && level->order == order;
    };
  };
  ASSERT_NE(Focused(), nullptr);
  EXPECT_TRUE(isLevel(1)(*Focused())) << "focused: " << FocusedName();
  EXPECT_TRUE(RingShown());
  Press(Key::Down);
  EXPECT_TRUE(isLevel(1)(*Focused())) << "the arrows pass the locked levels; focused: " << FocusedName();
  Press(Key::Enter);
  Frames(2);
  ASSERT_EQ(world.ActiveScene(), kGameScene);
  EXPECT_EQ(GameValue::Current().LevelOrder, 1);

  // The level: through its loading overlay to the first shot, then paused with Esc, and the pause
  // panel's LEVELS button by the arrows.
  Frames(3 * 60);
  ASSERT_TRUE(GameController::HasInstance());
  ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Begin);
  Press(Key::Escape);
  ASSERT_EQ(world.Clock().timeScale, 0.0f) << "paused";
  ASSERT_TRUE(FocusWith(Key::Down, [](const Selectable& s) {
    return s.gameObject()->Name() == "BtnLevels" && s.gameObject()->Parent()->Name() == "Box";
  })) << "focused: " << FocusedName();
  Press(Key::Enter);
  Frames(2);
  ASSERT_EQ(world.ActiveScene(), kLevelScene);

  // Esc goes home from level select.
  Press(Key::Escape);
  Frames(2);
  EXPECT_EQ(world.ActiveScene(), kMenuScene);
}

TEST_F(KeyboardPlay, EverySettingAndTheHelpFromTheMenuWithoutTheMouse) {
  ASSERT_TRUE(world.LoadSceneNow(kMenuScene));
  Frames(150);
  const auto named = [](const char* name) { return [name](const Selectable& s) { return s.gameObject()->Name() == name; }; };
  ASSERT_TRUE(FocusWith(Key::Tab, named("BtnSettings"))) << "focused: " << FocusedName();
  Press(Key::Enter);
  ASSERT_TRUE(FocusWith(Key::Tab, named("BtnAllSettings"))) << "focused: " << FocusedName();
  Press(Key::Enter);
  Frames(2);
  ASSERT_EQ(world.ActiveScene(), kSettingsScene);

  std::set<std::string> reached;
  for (int i = 0; i < 30; ++i) {
    reached.insert(FocusedName());
    Press(Key::Tab);
  }
  for (const char* control : {"BtnSound", "EffectsDown", "EffectsUp", "MusicVolumeDown", "MusicVolumeUp",
                              "BtnFullscreen", "WindowDown", "WindowUp", "BtnReducedMotion", "BtnPathGuides",
                              "LanguageDown", "LanguageUp", "BtnHelp", "BtnBack"})
    EXPECT_EQ(reached.count(control), 1u) << control << " is out of the keys' reach";
  // Enter works a row: the path guides switch.
  ASSERT_TRUE(FocusWith(Key::Tab, named("BtnPathGuides")));
  Press(Key::Enter);
  EXPECT_FALSE(GameSettings::Load().pathGuides);

  ASSERT_TRUE(FocusWith(Key::Tab, named("BtnHelp")));
  Press(Key::Enter);
  Frames(2);
  ASSERT_EQ(world.ActiveScene(), kHelpScene);
  Press(Key::Escape);
  Frames(2);
  EXPECT_EQ(world.ActiveScene(), kSettingsScene) << "the help goes back where it was opened";
  Press(Key::Escape);
  Frames(2);
  EXPECT_EQ(world.ActiveScene(), kMenuScene);
}

}  // namespace
