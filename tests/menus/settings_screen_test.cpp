// The settings screen: each row's press stores its choice, the choices outlive a restart, the sound
// switch keeps the stored flag's meaning under the effects volume, the languages come from the
// catalogues there are, and the help lists every control.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "menu_screen_support.h"
#include "menus/settings_screen.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "scenes/settings_scene.h"
#include "services/service_start_up.h"
#include "storage/game_settings.h"
#include "storage/scene_names.h"
#include "storage/store_keys.h"

namespace {
using menu_test::MenuScreenTest;
using storage_test::TempDir;

// Works the settings and help screens by taps and compares what a row shows with what is stored
// and what takes effect at once in the audio or the window. Open loads the settings scene and has
// to come before Box and Value, which look under its live node. Two stored choices meet in the
// master volume: the sound switch forces it to 0 when off, and otherwise the effects volume sets
// it. The window is replaced by callbacks, and the language list is read from a temporary folder.
class SettingsScreenTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    RegisterSettingsScenes(world);
  }
  void Open() {
    ASSERT_TRUE(world.LoadSceneNow(kSettingsScene));
    RunFrames(2);
    screen = world.FindObjectOfType<SettingsScreen>();
    ASSERT_NE(screen, nullptr);
  }
  GameObject* Box() { return world.Find("SettingsScreen")->FindChild("Box"); }
  // Reads what a row shows: the node's own text if it has one, as value labels may, or else that
  // of its Caption child, as on a button. A missing node is recorded as a failure and gives an
  // empty string, so the test can go on.
  std::string Value(const char* node) {
    GameObject* n = Box()->FindChild(node);
    EXPECT_NE(n, nullptr) << node;
    if (n == nullptr) return {};
    if (Text* t = n->GetComponent<Text>()) return t->text;
    return n->FindChild("Caption")->GetComponent<Text>()->text;
  }

  SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTest, EveryChoiceIsStoredAndOutlivesARestart) {
  Open();
  // The defaults of a fresh store.
  EXPECT_EQ(Value("BtnSound"), "ON");
  EXPECT_EQ(Value("EffectsValue"), "100%");
  EXPECT_EQ(Value("MusicVolumeValue"), "100%");
  EXPECT_EQ(Value("BtnReducedMotion"), "OFF");
  EXPECT_EQ(Value("BtnPathGuides"), "ON");
  EXPECT_EQ(Value("LanguageValue"), "English");

  // Pressed as a player would.
  struct Press {
    const char* button;
    int times;
  };
  // Volumes move by ten points: three presses take the effects from 100 to 70. Twelve take the
  // music from 100 to 0 in ten, the last two changing nothing, and one press up gives 10. Two
  // window steps lead from 450 x 800 to 720 x 1280.
  for (const Press p : {Press{"EffectsDown", 3}, Press{"MusicVolumeDown", 12}, Press{"MusicVolumeUp", 1},
                        Press{"BtnReducedMotion", 1}, Press{"BtnPathGuides", 1}, Press{"WindowUp", 2}})
    for (int i = 0; i < p.times; ++i) Tap(Box()->FindChild(p.button));
  EXPECT_EQ(Value("EffectsValue"), "70%");
  EXPECT_EQ(Value("MusicVolumeValue"), "10%") << "down to 0, then one step up";
  EXPECT_EQ(Value("WindowValue"), "720 x 1280");
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.7f) << "the effects volume applies at once";

  Restart();
  // Read before the screen opens again, so these values cannot have been written by the second
  // visit.
  const GameSettings stored = GameSettings::Load();
  EXPECT_EQ(stored.effectsVolume, 70);
  EXPECT_EQ(stored.musicVolume, 10);
  EXPECT_TRUE(stored.reducedMotion);
  EXPECT_FALSE(stored.pathGuides);
  EXPECT_EQ(stored.windowWidth, 720);
  EXPECT_EQ(stored.windowHeight, 1280);
  Open();
  EXPECT_EQ(Value("EffectsValue"), "70%");
  EXPECT_EQ(Value("BtnReducedMotion"), "ON");
  EXPECT_EQ(Value("BtnPathGuides"), "OFF");
  // The start-up applies the effects volume under the sound switch.
  Audio::SetMasterVolume(1.0f);
  // The master volume was just set to 1, so the 0.7 below must come from this step applying the
  // stored 70.
  RunStartUpStep(StartUpStep::SoundAndAnalytics);
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.7f);
}

TEST_F(SettingsScreenTest, TheSoundSwitchKeepsTheStoredFlagAndSilencesWhateverTheVolume) {
  Open();
  Tap(Box()->FindChild("BtnSound"));
  EXPECT_EQ(Value("BtnSound"), "OFF");
  // The fallback passed is the opposite of the expected answer, here and in the later check, so a
  // flag that was not stored would fail.
  EXPECT_FALSE(PlayerPrefsX::GetBool(store_keys::kMusic, true)) << "the same flag the menu's switch keeps";
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.0f);
  Tap(Box()->FindChild("EffectsUp"));
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.0f) << "a volume does not turn the sound back on";
  // The press up found the volume already at 100 and left it there, so this one gives 90, heard as
  // 0.9 once the switch is on again.
  Tap(Box()->FindChild("EffectsDown"));
  Tap(Box()->FindChild("BtnSound"));
  EXPECT_TRUE(PlayerPrefsX::GetBool(store_keys::kMusic, false));
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.9f);
}

TEST_F(SettingsScreenTest, OutOfRangeValuesReadAsDefaults) {
  // One value is a number beyond the 0 to 100 range, the other is text with no width and height in
  // it; neither stops the load.
  ASSERT_TRUE(PlayerPrefsX::SetInt(store_keys::kEffectsVolume, 250));
  ASSERT_TRUE(PlayerPrefsX::SetString(store_keys::kWindowSize, "huge"));
  const GameSettings s = GameSettings::Load();
  EXPECT_EQ(s.effectsVolume, 100);
  EXPECT_EQ(s.windowWidth, 450);
  EXPECT_EQ(s.windowHeight, 800);
}

TEST_F(SettingsScreenTest, TheWindowRowsDriveTheBackendsWindow) {
  bool fullscreen = false;
  std::vector<std::pair<int, int>> sizes;
  // The callbacks hold references to this test's locals, so the control is cleared at the end,
  // before they go out of scope.
  Application::SetWindowControl({[&] { return fullscreen; }, [&](bool on) { fullscreen = on; },
                                 [&](int w, int h) { sizes.emplace_back(w, h); }});
  Open();
  EXPECT_EQ(Value("BtnFullscreen"), "OFF");
  Tap(Box()->FindChild("BtnFullscreen"));
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(Value("BtnFullscreen"), "ON");
  // One step below the default 450 x 800, pressed while fullscreen is on to show that choosing a
  // size ends it.
  Tap(Box()->FindChild("WindowDown"));
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], (std::pair{360, 640}));
  EXPECT_EQ(Value("BtnFullscreen"), "OFF") << "a window size leaves fullscreen";
  Application::SetWindowControl({});
}

TEST(SettingsLanguages, TheListIsEnglishAndEveryCatalogueThere) {
  TempDir dir;
  // English needs no catalogue, so even a folder that does not exist gives a list of one.
  EXPECT_EQ(SettingsScreen::Languages(dir.Path() + "/missing"), (std::vector<std::string>{""}));
  // Created as fr then de but expected as de then fr: the list is sorted. The file holds a single
  // letter, so being there is enough to count.
  for (const char* code : {"fr", "de"}) {
    std::filesystem::create_directories(dir.Path() + "/" + code + "/LC_MESSAGES");
    std::ofstream(dir.Path() + "/" + code + "/LC_MESSAGES/zorblux.mo") << "x";
  }
  std::filesystem::create_directories(dir.Path() + "/es/LC_MESSAGES");  // no catalogue in it
  EXPECT_EQ(SettingsScreen::Languages(dir.Path()), (std::vector<std::string>{"", "de", "fr"}));
  EXPECT_EQ(SettingsScreen::LanguageName(""), "English");
  EXPECT_EQ(SettingsScreen::LanguageName("de"), "Deutsch");
  // A code with no known name is shown as it is.
  EXPECT_EQ(SettingsScreen::LanguageName("xx"), "xx");
}

TEST_F(SettingsScreenTest, TheHelpListsEveryControl) {
  ASSERT_TRUE(world.LoadSceneNow(kHelpScene));
  RunFrames(2);
  std::string all;
  // All texts are joined, so a control may be named in whichever label the screen puts it.
  for (Text* t : world.FindObjectsOfType<Text>()) all += t->text + "\n";
  for (const char* control : {"F3", "F11", "F12", "R:", "N:", "Esc", "Tab", "Space", "Right-click", "Left stick",
                              "trigger", "A:", "B:", "Start"})
    EXPECT_NE(all.find(control), std::string::npos) << control << " is not in the help";
  Tap(world.Find("HelpScreen")->FindChild("Box/BtnBack"));
  RunFrames(1);
  EXPECT_EQ(world.ActiveScene(), kSettingsScene);
}

// HELP is on the menu's settings panel and on the settings screen: its BACK, and Esc, go back there.
TEST_F(SettingsScreenTest, HelpGoesBackWhereItWasOpened) {
  // Both starting screens are tried with both ways back, since a fixed return scene would pass for
  // one of them.
  struct Case {
    const char* from;
    const char* helpButton;  // under the open screen's canvas
    bool escape;
  } const cases[] = {{kMenuScene, "SettingsPanel/Box/BtnHelp", false},
                     {kMenuScene, "SettingsPanel/Box/BtnHelp", true},
                     {kSettingsScene, "SettingsScreen/Box/BtnHelp", false},
                     {kSettingsScene, "SettingsScreen/Box/BtnHelp", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.escape ? ", Esc" : ", BACK"));
    ASSERT_TRUE(world.LoadSceneNow(c.from));
    RunFrames(2);
    // On the menu the help button sits inside a panel that has to be opened first.
    if (std::string(c.from) == kMenuScene) Tap(Node("Buttons/BtnSettings"));
    Tap(Node(c.helpButton));
    RunFrames(1);
    ASSERT_EQ(world.ActiveScene(), kHelpScene);
    if (c.escape) {
      // Press and release fall in separate frames, as in a tap.
      backend.Queue({InputEventType::KeyDown, {}, Key::Escape});
      RunFrames(1);
      backend.Queue({InputEventType::KeyUp, {}, Key::Escape});
    } else {
      Tap(world.Find("HelpScreen")->FindChild("Box/BtnBack"));
    }
    RunFrames(1);
    EXPECT_EQ(world.ActiveScene(), c.from);
  }
}
}  // namespace
