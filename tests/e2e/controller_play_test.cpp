// A player with only a game controller, through SDL's own game controller API: a virtual controller
// is plugged in while the menu shows, its D-pad moves the focus ring to PLAY and A presses it, A opens
// level 1, then the stick aims straight up, the right trigger sets the power zorblux-sim has shown to
// win, and A launches: the level is won and its record stored. A second run plays on through the
// chapter's first levels (a new piece's card put away with A) and reaches every setting and the help
// from the pause panel. The window is SDL's dummy driver's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <cmath>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "game_test_world.h"
#include "input/key_aim.h"
#include "platform/backend/sdl_backend.h"
#include "platform/core/game_object.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "playfield/ball_controller.h"
#include "round/game_value.h"
#include "screens/btn_level.h"
#include "screens/level_record.h"
#include "screens/piece_card.h"
#include "sim_runner.h"
#include "storage/scene_names.h"

namespace {

class ControllerPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ZORBLUX_RENDERER", "software", 1);
    // The dummy window never has the focus; SDL would keep the controller from an unfocused game.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!backend_.Open(WindowOptions{})) GTEST_SKIP() << "SDL's dummy video driver is not available";
    world_.emplace();
    PrepareGameWorld(*world_);
  }
  void TearDown() override {
    if (pad_ != nullptr) SDL_JoystickClose(pad_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    if (world_) world_->Quit();
    world_.reset();
    PlayerPrefsX::Reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("ZORBLUX_RENDERER");
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      backend_.PumpEvents(*world_);
      world_->RunFrame(1.0 / 60.0);
      backend_.Present(*world_);
    }
  }
  void Plug() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index_);
    ASSERT_NE(pad_, nullptr);
    Frames(2);
    ASSERT_EQ(world_->PadCount(), 1);
  }
  void Button(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(pad_, b, 1);
    Frames(2);
    SDL_JoystickSetVirtualButton(pad_, b, 0);
    Frames(2);
  }
  void Axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(pad_, a, value);
    Frames(2);
  }
  std::string Focused() {
    const Selectable* s = world_->System<UiSystem>().Focus().Focused();
    return s != nullptr ? s->gameObject()->Name() : "";
  }

  SdlBackend backend_;  // before the world: its renderer draws into the backend's window
  std::optional<World> world_;
  SDL_Joystick* pad_ = nullptr;
  int index_ = -1;
};

TEST_F(ControllerPlay, PlugsInMovesTheFocusAndWinsLevelOne) {
  ASSERT_TRUE(world_->LoadSceneNow(kMenuScene));
  Frames(150);  // past the PLAY button's fade-in
  Plug();

  // The D-pad walks the menu's buttons until PLAY has the ring; A presses it.
  std::string seen;
  for (int i = 0; i < 12 && Focused() != "BtnPlay"; ++i) {
    Button(i % 2 == 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    seen += Focused() + " ";
  }
  ASSERT_EQ(Focused(), "BtnPlay") << "the ring visited: " << seen;
  EXPECT_NE(seen.find(' '), std::string::npos);
  Button(SDL_CONTROLLER_BUTTON_A);
  Frames(30);
  ASSERT_EQ(world_->ActiveScene(), kLevelScene);
  const Selectable* level = world_->System<UiSystem>().Focus().Focused();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->gameObject()->GetComponent<BtnLevel>(), nullptr);
  EXPECT_EQ(level->gameObject()->GetComponent<BtnLevel>()->order, 1);
  Button(SDL_CONTROLLER_BUTTON_A);
  Frames(3 * 60);
  ASSERT_EQ(world_->ActiveScene(), kGameScene);
  const BallController* ball = GameValue::Current().Ball.Get();
  ASSERT_NE(ball, nullptr);
  const Vec2 from = ball->gameObject()->Position().xy();

  // A power of the trigger that wins straight up, as zorblux-sim plays it.
  std::optional<Sint16> trigger;
  for (float power : {0.22f, 0.2f, 0.24f, 0.18f, 0.26f, 0.16f, 0.3f}) {
    const auto raw = static_cast<Sint16>(power * 32767.0f);
    const Vec2 release = KeyAim::AimPoint(from, 90.0f, static_cast<float>(raw) / 32767.0f, 15.0f);
    char args[160];
    std::snprintf(args, sizeof args, "play --level 1 --release %.9g,%.9g", static_cast<double>(release.x),
                  static_cast<double>(release.y));
    const SimResult r = RunSim(args, false);
    const nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
    if (r.status == 0 && report.is_object() && report.value("outcome", "") == "win") {
      trigger = raw;
      break;
    }
  }
  ASSERT_TRUE(trigger) << "zorblux-sim found no winning power straight above the ball of level 1";

  Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // straight up
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, *trigger);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);  // let go: the aim stays
  const KeyAim* aim = world_->FindObjectOfType<KeyAim>();
  ASSERT_NE(aim, nullptr);
  EXPECT_TRUE(aim->Aiming());
  EXPECT_NEAR(aim->angle, 90.0f, 1e-4);
  Button(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Running) << "A launched";
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  for (int i = 0; i < 20 * 60 && GameController::Instance()->CurrentState() == GameState::Running; ++i) Frames(1);
  EXPECT_EQ(GameController::Instance()->CurrentState(), GameState::Win);
  Frames(4 * 60);
  EXPECT_GT(LevelRecord::Read(1).x, 0.0f) << "the win stored its stars";
}

// Levels 1 to 4 by the pad alone, each at its stored shot's direction at full power (the stick pushed
// all the way), X going on from each win panel; on level 4, Start pauses and the pad reaches every
// control of the settings and their help, and B backs out of each in turn.
TEST_F(ControllerPlay, PlaysOnThroughLevelsAndReachesEverySettingByThePadAlone) {
  std::ifstream file(std::string(ZORBLUX_SOURCE_ASSETS) + "/Levels/solutions.json");
  const nlohmann::json solutions = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(solutions.is_object());
  ASSERT_TRUE(world_->LoadSceneNow(kMenuScene));
  Frames(150);
  Plug();
  for (int i = 0; i < 12 && Focused() != "BtnPlay"; ++i) Button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  ASSERT_EQ(Focused(), "BtnPlay");
  Button(SDL_CONTROLLER_BUTTON_A);
  Frames(30);
  Button(SDL_CONTROLLER_BUTTON_A);  // level 1, where level select's ring starts
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Frames(150);  // the loading bar
    ASSERT_EQ(world_->ActiveScene(), kGameScene);
    ASSERT_EQ(GameValue::Current().LevelOrder, level);
    if (PieceCard* card = world_->FindObjectOfType<PieceCard>(); card != nullptr && card->Shown())
      Button(SDL_CONTROLLER_BUTTON_A);  // put away, launching nothing
    ASSERT_TRUE(GameController::HasInstance());
    ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Begin);
    ASSERT_NE(GameValue::Current().Ball.Get(), nullptr);
    const Vec2 ball = GameValue::Current().Ball->gameObject()->Position().xy();
    const nlohmann::json& release = solutions[std::to_string(level)]["release"];
    const float angle = std::atan2(release[1].get<float>() - ball.y, release[0].get<float>() - ball.x);
    // The stick held out that way while A launches.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(std::lround(std::cos(angle) * 32767.0f)));
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(std::lround(-std::sin(angle) * 32767.0f)));
    Frames(2);
    Button(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Running);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 0);
    for (int i = 0; i < 20 * 60 && GameController::Instance()->CurrentState() == GameState::Running; ++i) Frames(1);
    ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Win);
    Frames(5 * 60);  // the last crystal's slow motion, then the win panel
    EXPECT_GT(LevelRecord::Read(level).x, 0.0f);
    Button(SDL_CONTROLLER_BUTTON_X);  // next level
  }

  // Level 4, waiting for the shot: Start pauses; SETTINGS, every control there, HELP, and back out.
  Frames(150);
  ASSERT_EQ(GameValue::Current().LevelOrder, 4);
  Button(SDL_CONTROLLER_BUTTON_START);
  ASSERT_EQ(world_->Clock().timeScale, 0.0f);
  for (int i = 0; i < 12 && Focused() != "BtnSettings"; ++i) Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_EQ(Focused(), "BtnSettings");
  Button(SDL_CONTROLLER_BUTTON_A);
  std::set<std::string> reached;
  for (int i = 0; i < 30; ++i) {
    reached.insert(Focused());
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);  // as Tab
  }
  for (const char* control : {"BtnSound", "EffectsDown", "EffectsUp", "MusicVolumeDown", "MusicVolumeUp",
                              "BtnFullscreen", "WindowDown", "WindowUp", "BtnReducedMotion", "BtnPathGuides",
                              "LanguageDown", "LanguageUp", "BtnHelp", "BtnBack"})
    EXPECT_EQ(reached.count(control), 1u) << control << " is out of the pad's reach";
  for (int i = 0; i < 30 && Focused() != "BtnHelp"; ++i) Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  ASSERT_EQ(Focused(), "BtnHelp");
  Button(SDL_CONTROLLER_BUTTON_A);
  GameObject* help = world_->Find("HelpPanel");
  GameObject* settings = world_->Find("SettingsScreenPanel");
  ASSERT_TRUE(help != nullptr && settings != nullptr);
  EXPECT_TRUE(help->ActiveInHierarchy());
  Button(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(help->ActiveSelf()) << "B closed the help";
  EXPECT_TRUE(settings->ActiveSelf()) << "back on the settings";
  Button(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(settings->ActiveSelf());
  EXPECT_EQ(world_->Clock().timeScale, 0.0f) << "still paused";
  Button(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(world_->Clock().timeScale, 1.0f) << "B resumed";
}

}  // namespace
