// The goal on the game screen: the crystals still needed beside the bounces, counting down through a
// win, and the level's star times under the HUD and on the win panel beside the time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_test_world.h"
#include "round/game_session.h"
#include "scenes/game_setup.h"
#include "screens/round_hud.h"
#include "screens/win_show.h"
#include "levels/model_level.h"
#include "platform/core/game_object.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "play/star_time_label.h"
#include "playfield/ball_controller.h"
#include "storage/player_prefs_x.h"

namespace {

constexpr int kLevel = 7;  // the number the fixture stands in for

// Three crystals in a column above the ball, two of them needed; a budget of 4 bounces.
std::string ColumnLevel() {
  // Writes one square map object as JSON. In this data y grows downward: the ball at 560 lies
  // below the crystals at 420, 300 and 180, and a flight with velocity {0, 1} meets them in that
  // order.
  auto object = [](int id, const char* name, int x, int y, int size) {
    return std::string(R"({"id": )") + std::to_string(id) + R"(, "name": ")" + name + R"(", "x": )" +
           std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "width": )" + std::to_string(size) +
           R"(, "height": )" + std::to_string(size) + R"(, "rotation": 0})";
  };
  // The properties are strings even where they hold numbers. "milestone" lists the time for three
  // stars first, then the one for two.
  return std::string(R"({"properties": [{"name": "bounce", "type": "string", "value": "4"},
    {"name": "crystal", "type": "string", "value": "2"},
    {"name": "milestone", "type": "string", "value": "1.234,2.5"}],
   "layers": [{"name": "background", "type": "imagelayer"},
    {"name": "crystal", "type": "objectgroup", "objects": [)") +
         object(1, "crystal", 164, 420, 32) + ", " + object(2, "crystal", 164, 300, 32) + ", " +
         object(3, "crystal", 164, 180, 32) + R"(]},
    {"name": "ball", "type": "objectgroup", "objects": [)" +
         object(4, "ball", 164, 560, 32) + "]}]}";
}

// Runs the real game scene on a backend without a window. The world and the window size last for
// one run, while GameValue, GameSession and the preferences are shared by all of them.
struct HudRun {
  World world;
  HeadlessBackend backend;

  explicit HudRun(int width = 450, int height = 800) : backend(width, height) {
    PrepareGameWorld(world);
    // These are set before a test loads the scene. The level text is then loaded under the same
    // number, also before the scene, so that the scene finds it as the current level.
    GameValue::Current().LevelOrder = kLevel;
    GameSession::Current().isRestart = true;
  }
  ~HudRun() {
    // Quit runs in the destructor's body, while the world and the backend both still exist. The
    // preferences are reset after it, so the next run does not start with this one's.
    world.Quit();
    PlayerPrefsX::Reset();
  }
  void Frames(int n) { RunFrames(world, backend, static_cast<std::uint64_t>(n)); }
  // A missing node or a node without a Text gives a readable marker, so a changed hierarchy fails
  // as a text mismatch and not as a crash.
  static std::string TextOf(GameObject* node) {
    const Text* text = node != nullptr ? node->GetComponent<Text>() : nullptr;
    return text != nullptr ? text->text : "(no label)";
  }
};

TEST(GameHud, CrystalsNeededCountDownThroughAWin) {
  HudRun run;
  ASSERT_TRUE(ModelLevel::LoadLevelText(ColumnLevel(), kLevel));
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  run.Frames(12);  // past the input's arming
  GameController* c = GameController::Instance();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->CurrentState(), GameState::Begin);
  const RoundHud* hud = c->GetComponent<RoundHud>();
  ASSERT_NE(hud, nullptr);
  Text* label = hud->m_CrystalLb.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "2");
  EXPECT_EQ(hud->BounceText(), "4");
  ASSERT_TRUE(label->gameObject()->ActiveInHierarchy());

  // Straight up through the column: two crystals are taken and the second wins.
  BallController* ball = GameValue::Current().Ball.Get();
  ASSERT_NE(ball, nullptr);
  ball->velocity = {0, 1};
  ball->speed = 9;
  c->Begin();
  // Starts with the value shown before the flight and adds an entry only when the text changes.
  // The result is the order of values a player sees, with a skipped or repeated count showing up
  // as a wrong list.
  std::vector<std::string> shown{label->text};
  // The limit ends the loop if the ball misses the crystals; the assertion after it then reports
  // that no win came.
  for (int frame = 0; frame < 120 && c->CurrentState() != GameState::Win; ++frame) {
    run.Frames(1);
    if (label->text != shown.back()) shown.push_back(label->text);
  }
  ASSERT_EQ(c->CurrentState(), GameState::Win);
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0"}));
  // The label must hold at zero long after the win, although the column has one crystal more than
  // the level needs.
  run.Frames(5 * 60);  // the win panel and its buttons
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(hud->CrystalsShown(), 0);
  ASSERT_TRUE(c->GetComponent<WinShow>()->winObject->ActiveInHierarchy());
}

TEST(GameHud, StarTimesShowUnderTheHudAndBesideTheWinTime) {
  HudRun run;
  ASSERT_TRUE(ModelLevel::LoadLevelText(ColumnLevel(), kLevel));
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  run.Frames(2);
  GameController* c = GameController::Instance();
  ASSERT_NE(c, nullptr);
  GameObject* hud = run.world.Find("HUD");
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(HudRun::TextOf(hud->FindChild("StarTimes/Three/Time")), "1.23 s");
  EXPECT_EQ(HudRun::TextOf(hud->FindChild("StarTimes/Two/Time")), "2.50 s");

  c->Begin();
  // The win is called directly, with no crystals taken, because only the texts on the panel matter
  // here. The frames after it give the panel time to appear.
  c->Win();
  run.Frames(4 * 60);
  GameObject* times = c->GetComponent<WinShow>()->winObject->FindChild("SafeArea/Box/StarTimes");
  // The null check comes first in the condition, so a missing node fails here before it is used.
  ASSERT_TRUE(times != nullptr && times->ActiveInHierarchy());
  EXPECT_EQ(HudRun::TextOf(times->FindChild("Three/Time")), "1.23 s");
  EXPECT_EQ(HudRun::TextOf(times->FindChild("Two/Time")), "2.50 s");
}

TEST(GameHud, StarTimeText) {
  // 0.437 tells cutting from rounding, which would give 0.44. From a minute on the form changes:
  // 75.5 is 1 minute and 15.50 seconds. Negative times show as zero.
  EXPECT_EQ(StarTimeLabel::Shown(0.437f), "0.43 s");  // read as every other time: hundredths cut
  EXPECT_EQ(StarTimeLabel::Shown(75.5f), "1:15.50");
  EXPECT_EQ(StarTimeLabel::Shown(2.0f), "2.00 s");
  EXPECT_EQ(StarTimeLabel::Shown(-1.0f), "0.00 s");
}

}  // namespace

namespace {
// Every word of the HUD, in the windows players use, is drawn at 14 px or more.
TEST(GameHud, HudTextIsNeverUnderFourteenPixels) {
  struct Size {
    int width, height;
  } const sizes[] = {{450, 800}, {1280, 720}, {1600, 900}, {360, 640}};
  // A new world for each size, so the canvas works out its scale from that window alone.
  for (const Size size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    HudRun run(size.width, size.height);
    ASSERT_TRUE(ModelLevel::LoadLevelText(ColumnLevel(), kLevel));
    ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
    run.Frames(2);
    GameObject* hud = run.world.Find("HUD");
    ASSERT_NE(hud, nullptr);
    // Font sizes are in canvas units; multiplied by this factor they become pixels. At a factor of
    // 0.5, for example, a label needs a font size of at least 28 to pass.
    const float scale = hud->GetComponentInParent<Canvas>()->ScaleFactor();
    int checked = 0;
    std::vector<Text*> texts;
    hud->GetComponentsInChildren<Text>(texts);
    for (const Text* text : texts) {
      // An empty label draws nothing, so its size does not matter and it is not counted.
      if (text->text.empty()) continue;
      ++checked;
      EXPECT_GE(static_cast<float>(text->fontSize) * scale, 14.0f) << text->gameObject()->Name() << " \"" << text->text << "\"";
    }
    // Keeps the test from passing when the loop has found few labels or none at all.
    EXPECT_GE(checked, 4);
  }
}
}  // namespace
