// The settings panel's sound switch: it mirrors the stored "Music" flag and sets the master volume.
#include <gtest/gtest.h>

#include "menu_screen_support.h"
#include "menus/setting_ui.h"
#include "platform/audio/audio.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

namespace {

// Drives the menu's settings panel by taps and checks that its two toggles, the stored flag and
// the master volume agree. OpenPanel loads the menu scene and fills panel, on and off, so it has
// to run before ExpectSwitch, and again after a restart, when the old pointers belong to a scene
// that is gone. The volume starts at 0.5 so that a test can tell a panel that wrote 0 or 1 from
// one that wrote nothing. The volume is static state, which is why TearDown puts it back to 1.
class SettingUiTest : public menu_test::MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    Audio::SetMasterVolume(0.5f);  // neither of the switch's values
  }
  void TearDown() override {
    Audio::SetMasterVolume(1.0f);
    MenuScreenTest::TearDown();
  }
  // Opens the menu and its settings panel.
  void OpenPanel() {
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    RunFrames(1);
    Tap(Node("Buttons/BtnSettings"));
    panel = Node("SettingsPanel");
    ASSERT_TRUE(panel != nullptr && panel->ActiveSelf());
    on = panel->FindChild("Box/SoundOn")->GetComponent<Toggle>();
    off = panel->FindChild("Box/SoundOff")->GetComponent<Toggle>();
  }
  void ExpectSwitch(bool soundOn) {
    EXPECT_EQ(on->IsOn(), soundOn);
    EXPECT_EQ(off->IsOn(), !soundOn);
  }

  GameObject* panel = nullptr;
  Toggle* on = nullptr;
  Toggle* off = nullptr;
};

TEST_F(SettingUiTest, PanelShowsTheStoredFlagWithoutChangingTheVolume) {
  struct Case {
    const char* name;
    int stored;  // -1 absent
    bool soundOn;
  };
  for (const Case& c : {Case{"absent", -1, true}, Case{"true", 1, true}, Case{"false", 0, false}}) {
    SCOPED_TRACE(c.name);
    PlayerPrefsX::DeleteKey(store_keys::kMusic);
    // A stored value of -1 writes nothing, so that case meets a missing key, which has to read as
    // sound on.
    if (c.stored >= 0) PlayerPrefsX::SetBool(store_keys::kMusic, c.stored == 1);
    OpenPanel();
    ExpectSwitch(c.soundOn);
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.5f) << "opening the panel chooses nothing";
  }
}

TEST_F(SettingUiTest, SwitchingStoresTheChoiceAtOnceAndSetsTheVolume) {
  OpenPanel();
  Tap(off->gameObject());
  ExpectSwitch(false);
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.0f);
  // The default passed in is the opposite of the expected value, so a missing key fails the check
  // instead of passing it.
  EXPECT_FALSE(PlayerPrefsX::GetBool(store_keys::kMusic, true));

  // A restart keeps the game silent: the stored flag survives the store being reopened.
  Restart();
  EXPECT_FALSE(PlayerPrefsX::GetBool(store_keys::kMusic, true));
  OpenPanel();
  ExpectSwitch(false);

  Tap(on->gameObject());
  ExpectSwitch(true);
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
  EXPECT_TRUE(PlayerPrefsX::GetBool(store_keys::kMusic, false));
}

TEST_F(SettingUiTest, MenuSoundButtonShowsTheStoredChoiceAcrossARestart) {
  // The icon is looked up on every call, so the same lambda works on the scene loaded after the
  // restart.
  auto menuIcon = [this] { return Node("Buttons/BtnSettings/Icon")->GetComponent<Image>()->sprite; };
  OpenPanel();
  EXPECT_EQ(menuIcon(), "icon-sound-on");
  Tap(off->gameObject());
  Tap(panel->FindChild("Box/BtnClose"));
  EXPECT_EQ(menuIcon(), "icon-sound-off") << "the mute shows at once";

  Restart();
  // The menu is loaded without opening the panel, so the icon has to come from the store and not
  // from the toggles.
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  RunFrames(1);
  EXPECT_EQ(menuIcon(), "icon-sound-off") << "the stored mute shows after a restart";
  OpenPanel();
  Tap(on->gameObject());
  EXPECT_EQ(menuIcon(), "icon-sound-on");
}

TEST_F(SettingUiTest, TheToggleThatIsOnStaysOnWhenTappedAgain) {
  OpenPanel();
  Tap(on->gameObject());
  ExpectSwitch(true);
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.5f) << "turning a toggle off does nothing by itself";
  EXPECT_FALSE(PlayerPrefsX::HasKey(store_keys::kMusic));
}

TEST_F(SettingUiTest, ReopeningThePanelMirrorsTheStoreAgain) {
  OpenPanel();
  Tap(panel->FindChild("Box/BtnClose"));
  EXPECT_FALSE(panel->ActiveSelf());
  PlayerPrefsX::SetBool(store_keys::kMusic, false);  // changed elsewhere while closed
  // This taps the button directly because OpenPanel would load the scene again. The toggles still
  // show "on" from the first opening, so only a fresh read of the store turns them.
  Tap(Node("Buttons/BtnSettings"));
  ASSERT_TRUE(panel->ActiveSelf());
  ExpectSwitch(false);
}

}  // namespace
