// Esc and Back: one step back on every screen around the game. Level select, the shop and the
// leaderboard go home as their home button does; the shop closes a popup or a video break first; the
// menu closes an open panel, else asks before quitting.
#include "menus/back_key.h"

#include <gtest/gtest.h>

#include <string>

#include "menu_screen_support.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "platform/core/world.h"
#include "scenes/level_scene.h"
#include "scenes/rank_scene.h"
#include "services/ad_manager.h"
#include "services/ranking_manager.h"
#include "services/services_test_support.h"
#include "shop/shop_components.h"
#include "shop/shop_manager.h"
#include "scenes/shop_scene.h"
#include "shop/skin_item.h"
#include "storage/data_manager.h"

namespace {

// ---- Level select, shop and leaderboard, with the services they reach.
class BackKeySceneTest : public services_test::ServicesTest {
 protected:
  // The base fixture comes up before the rest. UI components, shop components and scenes are
  // registered here because each test then loads a scene by name through Open.
  void SetUp() override {
    ServicesTest::SetUp();
    Log::SetEcho(false);
    Screen::Set(1080, 1920);
    RegisterUiComponents();
    RegisterShopComponents();
    RegisterLevelScene(world_);
    RegisterShopScene(world_);
    RegisterRankScene(world_);
    GameObject* keeper = world_.CreateGameObject("Keeper");
    // The managers must outlive scene loads: a test may open several scenes and end in the menu,
    // while data_ and ads_manager_ keep pointing at components of this object.
    world_.DontDestroyOnLoad(keeper);
    data_ = keeper->AddComponent<DataManager>();
    ads_manager_ = keeper->AddComponent<AdManager>();
    keeper->AddComponent<RankingManager>()->InitGameService();
    data_->LoadPlayerData();
    SkinData video;
    video.Name = "Neon";
    video.Type = "special";
    video.Price = 0;  // earned by a video
    // Assigned after LoadPlayerData and replacing the whole list, so Neon is the one special skin
    // the shop has to show. The video test finds its tile by this name.
    data_->listSpecial.listSkin = {video};
  }
  // Time scale and log echo are static state that outlives the fixture. A scale left at 0 by a
  // failed key press would otherwise freeze time in later tests.
  void TearDown() override {
    Time::SetTimeScale(1.0f);
    Log::SetEcho(true);
    ServicesTest::TearDown();
  }
  // An ASSERT here leaves only this helper, not the calling test, so after a failed load the
  // caller carries on in whatever scene is active.
  void Open(const char* scene) {
    ASSERT_TRUE(world_.LoadSceneNow(scene));
    RunSeconds(0.3);
    ASSERT_EQ(world_.ActiveScene(), scene);
  }
  // Down and up go into separate frames, so the key is released before the next call. Two calls in
  // a row therefore count as two presses.
  void PressKey(Key key) {
    world_.QueueEvent({InputEventType::KeyDown, {}, key});
    RunFrame();
    world_.QueueEvent({InputEventType::KeyUp, {}, key});
    RunFrame();
  }

  DataManager* data_ = nullptr;
  AdManager* ads_manager_ = nullptr;
};

TEST_F(BackKeySceneTest, EscOrBackGoesHomeAtNormalSpeedAsTheHomeButtonDoes) {
  struct Case {
    const char* scene;
    Key key;
  };
  // The six cases share one world. Each ends in the menu at scale 1, which is the state the next
  // Open starts from.
  for (const Case& c : {Case{kLevelScene, Key::Escape}, Case{kShopScene, Key::Escape}, Case{kRankScene, Key::Escape},
                        Case{kLevelScene, Key::Back}, Case{kShopScene, Key::Back}, Case{kRankScene, Key::Back}}) {
    SCOPED_TRACE(std::string(c.scene) + (c.key == Key::Back ? " / Back" : " / Esc"));
    Open(c.scene);
    Time::SetTimeScale(0.0f);  // the home button puts it back to 1; the key must too
    PressKey(c.key);
    EXPECT_EQ(world_.ActiveScene(), "Menu");
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
  }
}

TEST_F(BackKeySceneTest, ShopClosesAnOpenPopupBeforeGoingHome) {
  for (const char* name : {"FailPopup", "NotHasRewardPopup", "SuccessPopup"}) {
    SCOPED_TRACE(name);
    Open(kShopScene);
    ShopManager* shop = ShopManager::Instance();
    ASSERT_NE(shop, nullptr);
    GameObject* popup = world_.Find("Canvas")->FindChild(name);
    ASSERT_NE(popup, nullptr);
    // The popup is switched on directly rather than through a purchase, so the result depends on
    // the key handling alone.
    popup->SetActive(true);

    PressKey(Key::Escape);
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(world_.ActiveScene(), kShopScene);
    // With the popup gone, the same key now leaves the shop. This shows that the first press was
    // used up by the popup.
    PressKey(Key::Escape);
    EXPECT_EQ(world_.ActiveScene(), "Menu");
  }
}

TEST_F(BackKeySceneTest, ShopEndsAVideoBreakAsItsCloseButtonDoesAndStays) {
  Open(kShopScene);
  ads_manager_->RequestAdsAtStartGame();
  // The request gets 1.6 seconds of frames before the reward button is used. If no break is
  // showing after the click, the ASSERT below stops the test, since the key would then have
  // nothing to close.
  RunSeconds(1.6);
  GameObject* tile = ShopManager::Instance()->specialGroup->FindChild("Neon");
  ASSERT_NE(tile, nullptr);
  tile->GetComponent<SkinItem>()->rewardAds->onClick.Invoke();
  RunFrame();
  ASSERT_TRUE(ads_->Break()->showing);

  PressKey(Key::Escape);
  EXPECT_FALSE(ads_->Break()->showing);
  EXPECT_TRUE(ads_->Break()->closedEarly) << "left before the end: no reward";
  EXPECT_EQ(world_.ActiveScene(), kShopScene);
  // Closing early must not grant the skin, so the unlocked list stays empty.
  EXPECT_TRUE(data_->playerData.listSkinUnlocked.empty());
  PressKey(Key::Escape);
  EXPECT_EQ(world_.ActiveScene(), "Menu");
}

// ---- The main menu.
class BackKeyMenuTest : public menu_test::MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    Log::SetEcho(false);
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    RunFrames(3);
    // Looked up after the scene has run a few frames. A fatal failure in SetUp keeps the test body
    // from running, so tests can use quit without a null check.
    quit = Node("QuitPanel");
    ASSERT_NE(quit, nullptr);
  }
  void TearDown() override {
    // The quit request is static and stays set after the test that answers Yes. Without the reset,
    // a later test expecting no request could fail.
    Application::ResetQuit();
    Log::SetEcho(true);
    MenuScreenTest::TearDown();
  }
  void PressKey(Key key) {
    backend.Queue({InputEventType::KeyDown, {}, key});
    RunFrames(1);
    backend.Queue({InputEventType::KeyUp, {}, key});
    RunFrames(1);
  }
  // Checks the whole parent chain, so a panel under a hidden parent does not count as asking.
  bool Asking() const { return quit->ActiveInHierarchy(); }

  // Belongs to the loaded menu scene. A test that loads the menu again must look it up again.
  GameObject* quit = nullptr;
};

TEST_F(BackKeyMenuTest, EscAsksBeforeQuittingAndEscOrNoTakesTheQuestionBack) {
  EXPECT_FALSE(Asking());
  PressKey(Key::Escape);
  ASSERT_TRUE(Asking());
  EXPECT_EQ(quit->FindChild("Box/Title")->GetComponent<Text>()->text, "Quit Zorblux?");
  EXPECT_EQ(world.ActiveScene(), "Menu");

  PressKey(Key::Escape);
  EXPECT_FALSE(Asking());
  // The question was just taken back by Esc. Back must be able to raise it again, and then No
  // closes it without a quit request.
  PressKey(Key::Back);
  EXPECT_TRUE(Asking());
  Tap(quit->FindChild("Box/BtnNo"));
  EXPECT_FALSE(Asking());
  EXPECT_FALSE(Application::QuitRequested());
  EXPECT_EQ(world.ActiveScene(), "Menu");
}

TEST_F(BackKeyMenuTest, YesQuits) {
  PressKey(Key::Escape);
  ASSERT_TRUE(Asking());
  Tap(quit->FindChild("Box/BtnYes"));
  EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(BackKeyMenuTest, WhileAskingTheMenuBehindTakesNoPresses) {
  PressKey(Key::Escape);
  // Both taps aim at controls behind the question. The unchanged scene and the closed credits
  // panel show that neither got through.
  Tap(Node("BtnPlay"));
  Tap(Node("Buttons/BtnCredit"));
  EXPECT_EQ(world.ActiveScene(), "Menu");
  EXPECT_FALSE(Node("CreditsPanel")->ActiveSelf());
  EXPECT_TRUE(Asking());
}

TEST_F(BackKeyMenuTest, EscClosesAnOpenPanelFirstThenAsks) {
  struct Case {
    const char* opener;
    const char* panel;
  };
  for (const Case& c : {Case{"Buttons/BtnCredit", "CreditsPanel"}, Case{"Buttons/BtnSettings", "SettingsPanel"}}) {
    SCOPED_TRACE(c.panel);
    // The previous case ends with the question open, so each case starts from a freshly loaded
    // menu.
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    RunFrames(3);
    quit = Node("QuitPanel");
    Tap(Node(c.opener));
    GameObject* panel = Node(c.panel);
    ASSERT_TRUE(panel->ActiveSelf());

    PressKey(Key::Escape);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(Asking());
    // The credits' close brings back what they hid.
    for (const char* shown : {"Logo", "BtnPlay", "Buttons"}) EXPECT_TRUE(Node(shown)->ActiveSelf()) << shown;

    // No panel is open any more, so this press reaches the last step and asks.
    PressKey(Key::Escape);
    EXPECT_TRUE(Asking());
  }
}

}  // namespace
