// A player without a mouse, on the headless backend: from the menu to level select, into level 1 and
// back, and to every setting and the help, with Tab, the arrows, Enter and Esc only; and levels 1 to 3
// played on by the keys, each shot aimed in whole-degree taps at full power. No pointer event is ever
// sent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game_test_world.h"
#include "input/input_controller.h"
#include "input/key_aim.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/game_object.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "play/game_controller.h"
#include "playfield/ball_controller.h"
#include "round/game_value.h"
#include "screens/btn_level.h"
#include "screens/level_record.h"
#include "screens/piece_card.h"
#include "sim_runner.h"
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

// Whether zorblux-sim wins `level` with a release at `at`.
bool SimWins(int level, Vec2 at) {
  char args[160];
  std::snprintf(args, sizeof args, "play --level %d --release %.9g,%.9g", level, static_cast<double>(at.x),
                static_cast<double>(at.y));
  const SimResult r = RunSim(args, false);
  const nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
  return r.status == 0 && report.is_object() && report.value("outcome", "") == "win";
}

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

// Levels 1 to 3 by the keys alone: the arrows turn the aim a whole degree a tap to the stored shot's
// direction (the nearest degree zorblux-sim wins with at full power) and Up held fills the power; Space
// launches. A key brings the win panel at once and N goes on from it; level 3's new piece's card is put
// away by a key, launching nothing.
TEST_F(KeyboardPlay, PlaysOnThroughLevelsOneToThreeByTheKeysAlone) {
  std::ifstream file(std::string(ZORBLUX_SOURCE_ASSETS) + "/Levels/solutions.json");
  const nlohmann::json solutions = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(solutions.is_object());
  ASSERT_TRUE(world.LoadSceneNow(kMenuScene));
  Frames(150);
  ASSERT_TRUE(FocusWith(Key::Tab, [](const Selectable& s) { return s.gameObject()->Name() == "BtnPlay"; }));
  Press(Key::Enter);
  Frames(30);
  ASSERT_EQ(world.ActiveScene(), kLevelScene);
  Press(Key::Enter);  // level 1, where level select's focus starts
  bool cardSeen = false;
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Frames(150);  // the loading bar
    ASSERT_EQ(world.ActiveScene(), kGameScene);
    ASSERT_EQ(GameValue::Current().LevelOrder, level);
    ASSERT_TRUE(GameController::HasInstance());
    if (PieceCard* card = world.FindObjectOfType<PieceCard>(); card != nullptr && card->Shown()) {
      cardSeen = true;
      Press(Key::Space);
      EXPECT_FALSE(card->Shown()) << "a key put the card away";
    }
    for (int i = 0; i < 60 && GameController::Instance()->CurrentState() == GameState::Loading; ++i) Frames(1);
    ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Begin) << "nothing launched yet";
    ASSERT_NE(GameValue::Current().Ball.Get(), nullptr);
    const Vec2 ball = GameValue::Current().Ball->gameObject()->Position().xy();
    KeyAim* aim = world.FindObjectOfType<KeyAim>();
    ASSERT_TRUE(aim != nullptr && aim->input.Get() != nullptr);
    const float maxSpeed = aim->input->MaxSpeed;

    // The nearest whole degree to the stored shot that wins at full power.
    const nlohmann::json& release = solutions[std::to_string(level)]["release"];
    const float stored = std::atan2(release[1].get<float>() - ball.y, release[0].get<float>() - ball.x) * 180.0f /
                         3.14159265f;
    std::optional<float> target;
    for (const float offset : {0.0f, 1.0f, -1.0f, 2.0f, -2.0f}) {
      const float degrees = std::round(stored) + offset;
      if (SimWins(level, KeyAim::AimPoint(ball, degrees, 1.0f, maxSpeed))) {
        target = degrees;
        break;
      }
    }
    ASSERT_TRUE(target) << "zorblux-sim wins no whole degree near " << stored << " at full power";

    // Left turns counter-clockwise (the angle grows), Right clockwise; the first arrow starts the aim.
    Press(Key::Left);
    ASSERT_TRUE(aim->Aiming());
    for (int i = 0; i < 400 && std::fabs(aim->angle - *target) > 1e-3f; ++i)
      Press(aim->angle < *target ? Key::Left : Key::Right);
    ASSERT_NEAR(aim->angle, *target, 1e-3f);
    backend.Queue({InputEventType::KeyDown, {}, Key::Up});
    for (int i = 0; i < 5 * 60 && aim->power < 1.0f; ++i) Frames(1);
    backend.Queue({InputEventType::KeyUp, {}, Key::Up});
    Frames(1);
    ASSERT_EQ(aim->power, 1.0f);
    ASSERT_NEAR(aim->angle, *target, 1e-3f) << "the power left the direction alone";
    Press(Key::Space);
    ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Running) << "Space launched";
    for (int i = 0; i < 20 * 60 && GameController::Instance()->CurrentState() == GameState::Running; ++i) Frames(1);
    ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Win);
    GameController* controller = GameController::Instance();
    Press(Key::Space);  // no waiting on the empty board
    ASSERT_TRUE(controller->WinWaiting()) << "the win panel came at once";
    EXPECT_GT(LevelRecord::Read(level).x, 0.0f) << "the win stored its stars";
    Press(Key::N);  // next level, as soon as the panel shows
  }
  EXPECT_TRUE(cardSeen) << "level 3 brings a new piece";
  Frames(150);
  EXPECT_EQ(GameValue::Current().LevelOrder, 4);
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
