// The main menu: its four entries, PLAY's fade-in and pulse, the credits panel and its links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_screen_support.h"
#include "menus/btn_main_menu.h"
#include "menus/btn_menu_credit.h"
#include "menus/toast.h"
#include "platform/store/app_paths.h"
#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/ui/text.h"
#include "platform/tween/tween.h"
#include "round/constants.h"

namespace {
using menu_test::MenuScreenTest;
using Function = BtnMainMenu::BtnMainFunction;

// Loads the real Menu scene for each test, finds its nodes by path under the canvas and works them
// with taps. Time moves in frames, 60 to a second, and a tap takes two of them, so the fade and
// pulse can be checked at chosen moments. The play and credits pointers belong to the scene loaded
// in SetUp; a test that loads Menu again and still needs them must look them up anew. Links go to
// a replaced opener, so what the game asked to open can be compared as plain strings.
class MainMenuTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    play = Node("BtnPlay");
    credits = Node("CreditsPanel");
    // A fatal failure here keeps the test body from running, so the tests use both pointers
    // unchecked.
    ASSERT_TRUE(play && credits);
  }
  float PlayAlpha() const { return play->GetComponent<Image>()->color.a; }
  float PlayScale() const { return play->LocalScale().x; }
  // The objects the credits hide, as the menu shows them.
  std::vector<GameObject*> MenuObjects() const { return {Node("Logo"), Node("BtnPlay"), Node("Buttons")}; }

  GameObject* play = nullptr;
  GameObject* credits = nullptr;
};

TEST_F(MainMenuTest, EntriesOpenTheirScenes) {
  struct Case {
    const char* button;
    Function function;
    const char* scene;
  };
  for (const Case& c : {Case{"BtnPlay", Function::PLAY, "Level"}, Case{"Buttons/BtnRank", Function::RANK, "Rank"},
                        Case{"Buttons/BtnShop", Function::SHOP, "Shop"}}) {
    SCOPED_TRACE(c.button);
    // The tap of the pass before left the menu, so each entry starts from a fresh one.
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    GameObject* button = Node(c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetComponent<BtnMainMenu>()->function, c.function);
    // Three frames are 0.05 s, so PLAY is tapped while its fade has barely begun.
    RunFrames(3);
    Tap(button);
    EXPECT_EQ(world.ActiveScene(), c.scene);
  }
}

TEST_F(MainMenuTest, PlayFadesInForTwoSecondsThenPulsesForEver) {
  // The fade keeps the image's own colour; only the alpha moves.
  play->GetComponent<Image>()->color = {0.2f, 0.4f, 0.6f, 1.0f};
  RunFrames(1);
  EXPECT_FLOAT_EQ(PlayAlpha(), 0.0f);
  RunSeconds(1.0);
  // Halfway through the two seconds the alpha should be near 0.5; the bounds leave room for a
  // frame either way.
  EXPECT_GT(PlayAlpha(), 0.3f);
  EXPECT_LT(PlayAlpha(), 0.7f);
  EXPECT_FLOAT_EQ(PlayScale(), 1.0f) << "no pulse during the fade";

  RunSeconds(1.0);  // 2 s: the fade ends as the pulse begins
  EXPECT_FLOAT_EQ(PlayAlpha(), 1.0f);
  const Color c = play->GetComponent<Image>()->color;
  EXPECT_FLOAT_EQ(c.r, 0.2f);
  EXPECT_FLOAT_EQ(c.g, 0.4f);
  EXPECT_FLOAT_EQ(c.b, 0.6f);
  EXPECT_LT(PlayScale(), 1.05f);

  // Half of a 0.7 s leg from scale 1.0 to 1.2, so the scale must be strictly on its way.
  RunSeconds(0.35);
  EXPECT_GT(PlayScale(), 1.05f);
  EXPECT_LT(PlayScale(), 1.2f);
  RunSeconds(0.35);  // 2.7 s: the top of the swing
  EXPECT_NEAR(PlayScale(), 1.2f, 0.01f);
  RunSeconds(0.7);  // 3.4 s: back to the start
  EXPECT_NEAR(PlayScale(), 1.0f, 0.01f);
  // Seven seconds are ten legs of 0.7 s, enough to tell an endless swing from one with a few
  // repeats.
  RunSeconds(7.0);  // still swinging after many legs
  EXPECT_TRUE(Tween::IsTweening(play));
  EXPECT_NEAR(play->LocalScale().y, PlayScale(), 1e-6f);
}

TEST_F(MainMenuTest, OnlyPlayFadesAndPulses) {
  // By now PLAY has finished its fade and is pulsing, so a tween wrongly given to another button
  // would have shown.
  RunSeconds(3.0);
  for (const char* name : {"Buttons/BtnRank", "Buttons/BtnShop", "Buttons/BtnCredit"}) {
    SCOPED_TRACE(name);
    GameObject* button = Node(name);
    EXPECT_FALSE(Tween::IsTweening(button));
    EXPECT_FLOAT_EQ(button->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(button->GetComponent<Image>()->color.a, 1.0f);
  }
}

TEST_F(MainMenuTest, TappingPlayDuringItsFadeOpensLevelSelectAtOnce) {
  RunSeconds(1.0);
  Tap(play);
  EXPECT_EQ(world.ActiveScene(), "Level");
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(MainMenuTest, AClickCancelsEveryTweenAndResetsTheClickedButton) {
  // Stands outside the canvas with a ten-second tween, still running at the click, so a count of 0
  // needs a cancel that reaches beyond the menu.
  GameObject* other = world.CreateGameObject("Elsewhere");
  Tween::MoveLocal(other, {5, 0, 0}, 10.0f);
  RunSeconds(2.4);  // PLAY mid-pulse
  const float scaleAtClick = PlayScale();
  ASSERT_GT(scaleAtClick, 1.0f);

  // CREDIT stays in the scene, so what the click stopped can be seen.
  GameObject* credit = Node("Buttons/BtnCredit");
  // A scale the pulse never reaches, so the return to one must come from the click.
  credit->SetLocalScale({1.3f, 1.3f, 1.3f});
  // Called directly because a tap would run two frames, and PLAY's scale would move on from the
  // value just read.
  credit->GetComponent<BtnMainMenu>()->OnClick();
  EXPECT_EQ(Tween::Count(), 0) << "not only the menu's tweens";
  EXPECT_EQ(credit->LocalScale(), Vec3::One());
  const float otherX = other->LocalPosition().x;
  RunSeconds(1.0);
  // PLAY stays frozen where the pulse stood; only the clicked button has its scale put back.
  EXPECT_FLOAT_EQ(PlayScale(), scaleAtClick);
  EXPECT_FLOAT_EQ(other->LocalPosition().x, otherX);
}

TEST_F(MainMenuTest, CreditsReplaceTheMenuInPlaceAndCloseBackToIt) {
  EXPECT_FALSE(credits->ActiveSelf());
  Tap(Node("Buttons/BtnCredit"));
  EXPECT_EQ(world.ActiveScene(), "Menu");
  EXPECT_TRUE(credits->ActiveSelf());
  for (GameObject* o : MenuObjects()) EXPECT_FALSE(o->ActiveSelf()) << o->Name();

  Tap(credits->FindChild("Box/BtnClose"));  // ExitCredit
  EXPECT_FALSE(credits->ActiveSelf());
  for (GameObject* o : MenuObjects()) EXPECT_TRUE(o->ActiveSelf()) << o->Name();

  // Back only hides the panel: the menu stays hidden.
  Tap(Node("Buttons/BtnCredit"));
  ASSERT_TRUE(credits->ActiveSelf());
  // Unlike the close button, this does not bring the menu's objects back.
  credits->GetComponent<BtnMenuCredit>()->OnBackClicked();
  EXPECT_FALSE(credits->ActiveSelf());
  for (GameObject* o : MenuObjects()) EXPECT_FALSE(o->ActiveSelf()) << o->Name();
}

TEST_F(MainMenuTest, PlayComesBackFullyLitAfterCreditsOpenedDuringItsFadeOrPulse) {
  for (const double openAt : {1.4, 2.4}) {  // mid-fade (alpha 0.7), mid-pulse
    SCOPED_TRACE(openAt);
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    // The reload replaced the scene, so the pointers from SetUp or the last pass no longer serve.
    play = Node("BtnPlay");
    credits = Node("CreditsPanel");
    // Set before the first frame, so the fade starts from this colour and the red and blue checked
    // at the end are its own.
    play->GetComponent<Image>()->color = {0.2f, 0.4f, 0.6f, 1.0f};
    RunSeconds(openAt);
    Tap(Node("Buttons/BtnCredit"));
    ASSERT_TRUE(credits->ActiveSelf());
    RunSeconds(1.0);
    Tap(credits->FindChild("Box/BtnClose"));
    ASSERT_TRUE(play->ActiveInHierarchy());
    // Time enough for a fade or pulse restarted by showing PLAY again to be seen.
    RunSeconds(1.0);
    const Color c = play->GetComponent<Image>()->color;
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    EXPECT_FLOAT_EQ(PlayScale(), 1.0f);
    EXPECT_FALSE(Tween::IsTweening(play)) << "the click ended the pulse for good";
  }
}

TEST_F(MainMenuTest, CreditsLinksOpenTheSettingsLinksAndAnEmptyOneHasNoButton) {
  // Names, settings keys and the url fields below share one order; an index must mean the same
  // link in all of them.
  const char* buttons[] = {"Box/BtnRate", "Box/BtnFacebook", "Box/BtnTwitter", "Box/BtnWeb"};
  const char* settings[] = {"CREDIT_RATE_URL", "CREDIT_FACEBOOK_URL", "CREDIT_TWITTER_URL", "CREDIT_WEB_URL"};
  menu_test::OpenedLinks links;
  Tap(Node("Buttons/BtnCredit"));
  // The shipped settings: a real link or none, never a placeholder host.
  for (int i = 0; i < 4; ++i) {
    const std::string url = Constants::Setting(settings[i]);
    EXPECT_EQ(url.find("example."), std::string::npos) << settings[i];
    EXPECT_EQ(credits->FindChild(buttons[i])->ActiveSelf(), !url.empty()) << buttons[i];
  }

  // Links set: each button shows and opens its own; then emptied, only the rest remain.
  auto* credit = credits->GetComponent<BtnMenuCredit>();
  std::string* urls[] = {&credit->rateUrl, &credit->facebookUrl, &credit->twitterUrl, &credit->webUrl};
  for (int i = 0; i < 4; ++i) *urls[i] = "https://zorblux.test/" + std::to_string(i);
  // The buttons' visibility is brought up to date by this call, so it must follow a change to the
  // urls.
  credit->ShowLinkButtons();
  for (const char* button : buttons) Tap(credits->FindChild(button));
  EXPECT_EQ(links.urls, (std::vector<std::string>{"https://zorblux.test/0", "https://zorblux.test/1",
                                                  "https://zorblux.test/2", "https://zorblux.test/3"}));
  EXPECT_TRUE(credits->ActiveSelf()) << "the game goes on behind the browser";
  credit->facebookUrl.clear();
  credit->webUrl.clear();
  credit->ShowLinkButtons();
  // Facebook and web, at indexes 1 and 3, were emptied, so the even indexes 0 and 2 remain.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(credits->FindChild(buttons[i])->ActiveSelf(), i % 2 == 0) << buttons[i];
}

TEST_F(MainMenuTest, CreditsShowTheSaveFolderAndOpenItAsAFileLink) {
  const std::string before = AppPaths::DataDir();
  AppPaths::SetDataDir("/tmp/zorblux saves/#1%");  // characters a link must not carry as they are
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  // Put back before the credits open, yet they still show the other folder: the menu takes the
  // path while its scene loads.
  AppPaths::SetDataDir(before);
  menu_test::OpenedLinks links;
  Tap(Node("Buttons/BtnCredit"));
  EXPECT_EQ(Node("CreditsPanel/Box/SaveFolder")->GetComponent<Text>()->text, "Save folder: /tmp/zorblux saves/#1%");
  Tap(Node("CreditsPanel/Box/BtnSaveFolder"));
  // The space becomes %20, # becomes %23 and % becomes %25, while the slashes stay as separators.
  EXPECT_EQ(links.urls, std::vector<std::string>{"file:///tmp/zorblux%20saves/%231%25"});
}

TEST_F(MainMenuTest, AFolderOrLinkThatCannotOpenIsShownOnScreen) {
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  Toast* toast = world.FindObjectOfType<Toast>();
  // The menu may hold no toast yet, and the message needs one to be read from.
  if (toast == nullptr) toast = world.CreateGameObject("Toast")->AddComponent<Toast>();
  Application::SetUrlOpener([](const std::string&) { return false; });  // no opener on this desktop
  Tap(Node("Buttons/BtnCredit"));
  Tap(Node("CreditsPanel/Box/BtnSaveFolder"));
  EXPECT_EQ(toast->Message(), "Cannot open it here: " + AppPaths::DataDir());
  auto* credit = world.FindObjectOfType<BtnMenuCredit>();
  ASSERT_NE(credit, nullptr);
  credit->webUrl = "https://example.org/zorblux";
  // The url changed after the scene loaded is the one reported, so the handler reads the field at
  // the click.
  credit->WebClicked();
  EXPECT_EQ(toast->Message(), "Cannot open it here: https://example.org/zorblux");
  Application::SetUrlOpener({});
}

TEST_F(MainMenuTest, ACreditLinkMissingFromTheSettingsOpensNothing) {
  menu_test::OpenedLinks links;
  LogCapture log;
  auto* credit = credits->GetComponent<BtnMenuCredit>();
  credit->webUrl.clear();
  credit->WebClicked();
  EXPECT_TRUE(links.urls.empty());
  // An empty link is reported once in the log and never reaches the opener.
  EXPECT_EQ(log.ErrorCount(), 1);
}

}  // namespace
