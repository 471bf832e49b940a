// The win and lose sequences of the level controller: stars, the money bonus and its count-up, the
// revive offer and the revive itself.
#include <gtest/gtest.h>

#include <string>

#include "../screens/screen_test_support.h"
#include "platform/ui/button.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/online_services.h"
#include "platform/tween/animator.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "screens/btn_show_reward.h"
#include "screens/lose_show.h"
#include "screens/round_hud.h"
#include "screens/win_show.h"
#include "services/ad_manager.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "storage/storage_test_support.h"
#include "storage/store_keys.h"

namespace {

// Puts the controller, the HUD and the win and lose components on one object and wires them to
// bare labels, screens and buttons. A test calls Win() or Lose(), runs frames and reads the
// outcome off those nodes and the player data.
class WinLoseTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    controller = MakeController(1);
    controller->SetEnabled(true);  // only the sequences run: it was never started, so it builds nothing
    auto model = std::make_shared<LevelData>();
    model->levelOrder = 1;
    // The star limits in seconds: the 4 s wins used below stay under 5 and so earn three stars.
    model->milestones = {5, 10};
    ModelLevel::CurrentLevel() = model;
    money = world.CreateGameObject("Money")->AddComponent<Text>();
    bonusLabel = world.CreateGameObject("Bonus")->AddComponent<Text>();
    winScreen = world.CreateGameObject("Win");
    winScreen->SetActive(false);
    loseScreen = world.CreateGameObject("Lose");
    loseScreen->SetActive(false);
    watchAdWin = world.CreateGameObject("WatchWin")->AddComponent<Button>();
    watchAdLose = world.CreateGameObject("WatchLose")->AddComponent<Button>();
    for (Button* offer : {watchAdWin, watchAdLose}) {
      auto* reward = offer->gameObject()->AddComponent<BtnShowReward>();
      reward->anim = offer->gameObject()->AddComponent<Animator>();
      // Starts switched off, so a true Pulses() later shows that the sequence turned the animator
      // on.
      reward->anim->SetEnabled(false);
    }
    // The looks of the result screens, on the controller's object as in the game scene.
    hud = controller->gameObject()->AddComponent<RoundHud>();
    win = controller->gameObject()->AddComponent<WinShow>();
    auto* lose = controller->gameObject()->AddComponent<LoseShow>();
    win->lbMoney = money;
    win->lblBonusMoney = bonusLabel;
    win->winObject = winScreen;
    lose->loseObject = loseScreen;
    win->watchAdWin = watchAdWin;
    lose->watchAdLose = watchAdLose;
    // The starting balance behind the expected amounts: 1150 is this plus one bonus of 150, and
    // 1300 is this plus two.
    DataManager::Instance()->playerData.Money = 1000;
  }
  // The ad network's clock captures this fixture and reads its world, so the network is dropped
  // before the base class tears down.
  void TearDown() override {
    if (adsInstalled_) OnlineServices::Reset();
    ScreenTest::TearDown();
  }
  /// Whether the offer's pulse (its BtnShowReward's animator) runs.
  static bool Pulses(Button* offer) { return offer->gameObject()->GetComponent<BtnShowReward>()->anim->Enabled(); }
  /// A rewarded video loaded and ready, from an ad network on the world's clock.
  void ReadyVideo() {
    // Runs on unscaled time, so a changed time scale does not hold up the ad clock.
    OnlineServices::SetAds(std::make_unique<LocalAdNetwork>(LocalAdSettings{LocalAdFill::Ready, 1.5, 5.0},
                                                           [this] { return world.Clock().unscaledTime; }));
    adsInstalled_ = true;
    AdManager::Instance()->RequestAdsAtStartGame();
    // Goes just past the 1.5 given to the network above; the check below then expects the video.
    Run(1.6);
    // A failed ASSERT in a helper leaves only the helper: the calling test would carry on without
    // a video.
    ASSERT_TRUE(AdManager::Instance()->HasReward());
  }
  // The time has to be in place before the sequence turns it into stars. Four seconds cover the
  // reveal delay and the money's count-up, so callers see the final values.
  void WinAfter(float seconds) {
    GameValue::Current().GameTime = seconds;
    controller->Win();
    Run(4.0);
  }

  GameController* controller = nullptr;
  RoundHud* hud = nullptr;
  WinShow* win = nullptr;
  Text* money = nullptr;
  Text* bonusLabel = nullptr;
  GameObject* winScreen = nullptr;
  GameObject* loseScreen = nullptr;
  Button* watchAdWin = nullptr;
  Button* watchAdLose = nullptr;

 private:
  // Set by ReadyVideo() and read by TearDown(), so tests without a video leave the services alone.
  bool adsInstalled_ = false;
};

// Both limits are inclusive: 5.0 still gives three stars and 5.001 gives two, 10.0 gives two and
// 10.001 gives one. However slow, a win keeps one star, as the 500 s case shows.
TEST(WinLoseStars, EqualToAMilestoneEarnsItsStars) {
  struct Case {
    float time;
    std::int32_t stars;
  } cases[] = {{0.0f, 3}, {5.0f, 3}, {5.001f, 2}, {10.0f, 2}, {10.001f, 1}, {500.0f, 1}};
  for (const Case& c : cases) EXPECT_EQ(GameController::StarsFor(c.time, 5.0f, 10.0f), c.stars) << c.time;
}

TEST(WinLoseCountUp, ReachesTheMoneyInAboutHalfASecondAtAnyFrameRate) {
  // The smallest bonus at 30, 60 and 144 frames a second: whole-money truncation alone never moves
  // at 144 (rate x dt = 0.69), so the dropped fraction must carry over.
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    const std::int32_t bonus = 50, target = 1050;
    std::int32_t shown = target - bonus;
    // Passed by reference and kept across the calls. At 144 frames a second a step is worth 100 /
    // 144 = 0.69, so the first leaves 0.69 here and the second makes 1.39, enough to show one
    // more.
    float remainder = 0.0f;
    int frames = 0;
    // The frame cap turns a count that never moves into a failed check instead of an endless loop.
    while (shown < target && frames < 1000) {
      shown = WinShow::CountUpStep(shown, target, 2.0f * bonus, 1.0f / fps, remainder);
      ++frames;
    }
    EXPECT_EQ(shown, target) << fps;
    // The rate is twice the bonus per second, so 0.5 s is the ideal. The slack allows one extra
    // frame at 30 frames a second (16 / 30 = 0.533) but not two (17 / 30 = 0.567).
    EXPECT_LE(static_cast<float>(frames) / fps, 0.55f) << fps;
  }
}

TEST_F(WinLoseTest, FirstThreeStarWinOfLevelOnePaysOneHundredFifty) {
  WinAfter(4.0f);
  EXPECT_EQ(controller->CurrentState(), GameState::Win);
  EXPECT_EQ(GameValue::Current().GameStar, 3);
  EXPECT_EQ(controller->bonusMoney, 150);
  EXPECT_EQ(bonusLabel->text, "+150");
  EXPECT_TRUE(winScreen->ActiveSelf());
  EXPECT_EQ(DataManager::Instance()->playerData.Money, 1150);
  EXPECT_EQ(money->text, "1150") << "the count-up ends on the current money";
  EXPECT_TRUE(controller->canBonusMoney);

  // The rewarded video pays once more and retires its button.
  controller->BonusMoney();
  // Time for the label's second count-up, from 1150 to 1300.
  Run(1.0);
  EXPECT_EQ(DataManager::Instance()->playerData.Money, 1300);
  EXPECT_EQ(money->text, "1300");
  EXPECT_FALSE(watchAdWin->interactable);
  EXPECT_FALSE(controller->canBonusMoney);
}

TEST_F(WinLoseTest, AWinTheStoreCannotKeepSaysSoAndPaysNothing) {
  // Destroyed when the test body ends, which is before TearDown() runs.
  storage_test::TempDir dir;
  PlayerPrefsX::Reset();
  ASSERT_TRUE(PlayerPrefsX::OpenStore(dir.Path()));
  ASSERT_TRUE(DataManager::Instance()->SavePlayerData()) << "the store holds the 1000 before it fills up";
  // Aborts each later insert into the table while the rows already saved stay readable. It has to
  // come after the save above, which would otherwise fail too.
  ASSERT_TRUE(storage_test::Sql(dir.File(PrefsStore::kFileName),
                                "CREATE TRIGGER full BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
  // Created before the win, so the message logged during the sequence is caught.
  LogCapture log;
  WinAfter(4.0f);
  EXPECT_EQ(controller->CurrentState(), GameState::Win);
  EXPECT_EQ(controller->bonusMoney, 0);
  EXPECT_EQ(bonusLabel->text, WinShow::kNotSavedText);
  EXPECT_TRUE(bonusLabel->gameObject()->ActiveSelf());
  // The balance in memory must stay at 1000 as well, or the player would see money that is gone
  // after a restart.
  EXPECT_EQ(DataManager::Instance()->playerData.Money, 1000);
  EXPECT_EQ(money->text, "1000");
  EXPECT_FALSE(watchAdWin->interactable);
  EXPECT_TRUE(log.Contains("The win of level 1 could not be saved"));
  PlayerPrefsX::Reset();  // before its directory goes
}

TEST_F(WinLoseTest, NoBonusWithoutBetterStarsOrOnAReplay) {
  // The x of a record holds the stars. Three are stored already, so another three-star win is no
  // improvement and pays nothing.
  ASSERT_TRUE(PlayerPrefsX::SetVector3(store_keys::LevelRecord(1), {3.0f, 4.0f, 0.0f}));
  WinAfter(4.0f);
  EXPECT_EQ(controller->bonusMoney, 0);
  EXPECT_FALSE(bonusLabel->gameObject()->ActiveSelf());
  EXPECT_FALSE(watchAdWin->interactable);
  EXPECT_EQ(money->text, "1000");
}

TEST_F(WinLoseTest, ReplayedWinEarnsNothing) {
  // With a video ready, a missing offer can be put down to the replay and not to a lack of ads.
  ReadyVideo();
  GameValue::Current().replayData = std::make_shared<ReplayData>();
  GameValue::Current().replayData->isReplaying = true;
  WinAfter(4.0f);
  EXPECT_EQ(GameValue::Current().GameStar, 3);
  EXPECT_EQ(DataManager::Instance()->playerData.Money, 1000);
  EXPECT_FALSE(watchAdWin->interactable);
  EXPECT_FALSE(bonusLabel->gameObject()->ActiveSelf());
  EXPECT_EQ(money->text, "1000");
}

TEST_F(WinLoseTest, ReadyVideoOffersTheDoubleBonus) {
  ReadyVideo();
  // Cleared first, so the true expected below has to come from the win sequence.
  watchAdWin->interactable = false;
  WinAfter(4.0f);
  EXPECT_TRUE(watchAdWin->interactable);
  EXPECT_TRUE(Pulses(watchAdWin));
  EXPECT_EQ(DataManager::Instance()->playerData.Money, 1150);
}

TEST_F(WinLoseTest, CountUpEndsOnTheMoneyAtOneHundredFortyFourFramesASecond) {
  GameValue::Current().GameTime = 4.0f;
  controller->Win();
  // Steps the world directly to fix the frame length: 576 frames of 1/144 s make the same four
  // seconds as WinAfter().
  for (int i = 0; i < 4 * 144; ++i) world.RunFrame(1.0 / 144);
  EXPECT_EQ(money->text, "1150");
}

TEST_F(WinLoseTest, WinScreenWaitsForItsDelay) {
  GameValue::Current().GameTime = 4.0f;
  controller->Win();
  // The two runs bracket the delay: still hidden at 1.5 s, shown by 2.0 s.
  Run(1.5);
  EXPECT_FALSE(winScreen->ActiveSelf());
  Run(0.5);
  EXPECT_TRUE(winScreen->ActiveSelf());
}

// The empty board before the win screen: a press of any device brings the screen at once, with the
// win saved and paid as it would be after the whole wait and the buttons still on their own delay;
// the function keys and nothing pressed leave the wait as it is.
struct RevealSkip {
  const char* name;
  // A PointerMove here stands for no press at all: the test does not queue it.
  InputEvent down;
  bool skips;
};
InputEvent PadDown(PadButton button) {
  InputEvent e{InputEventType::PadButtonDown};
  e.padButton = button;
  return e;
}
// WinLoseTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WinRevealSkipTest : public WinLoseTest, public ::testing::WithParamInterface<RevealSkip> {};

TEST_P(WinRevealSkipTest, APressBringsTheWinScreenAtOnceAndNothingElseChanges) {
  const RevealSkip& c = GetParam();
  GameValue::Current().GameTime = 4.0f;
  controller->Win();
  Run(0.5);
  ASSERT_FALSE(winScreen->ActiveSelf());
  if (c.down.type != InputEventType::PointerMove) world.QueueEvent(c.down);
  // A single frame, since a skip has to show the screen in the frame that handles the press.
  Run(1.0 / 60);
  EXPECT_EQ(winScreen->ActiveSelf(), c.skips);
  if (!c.skips) {
    // With the 0.5 s and the one frame already run, this stops two frames short of the delay; the
    // three frames after it end one frame past it.
    Run(GameController::kWinRevealDelay - 0.5 - 3.0 / 60);
    EXPECT_FALSE(winScreen->ActiveSelf()) << "the whole wait is kept";
    Run(3.0 / 60);
    ASSERT_TRUE(winScreen->ActiveSelf());
  }
  EXPECT_EQ(GameValue::Current().GameStar, 3);
  EXPECT_EQ(PlayerPrefsX::GetVector3(store_keys::LevelRecord(1)).x, 3.0f) << "the win is saved when shown";
  EXPECT_EQ(controller->bonusMoney, 150);
  EXPECT_EQ(DataManager::Instance()->playerData.Money, 1150);
  EXPECT_TRUE(controller->WinWaiting()) << "the buttons keep their own delay";
  // The buttons' delay counts from the reveal, not from Win(): a skipped run is already half a
  // second past Win() here and must still be waiting. The margins of a few frames absorb the
  // different reveal frames of the two paths.
  Run(GameController::kWinButtonsDelay - 3.0 / 60);
  EXPECT_TRUE(controller->WinWaiting());
  Run(4.0 / 60);
  EXPECT_FALSE(controller->WinWaiting());
  EXPECT_EQ(money->text, "1150");
}

// Skipped while the last crystal's slow motion still runs: the win screen comes at the normal pace.
TEST_F(WinLoseTest, ASkipWithinTheSlowMotionEndsIt) {
  GameValue::Current().GameTime = 4.0f;
  controller->Win();
  // At this scale the 0.2 s run below moves game time by only 0.01 s, so the reveal is still far
  // off when the key arrives.
  Time::SetTimeScale(0.05f);
  Run(0.2);
  world.QueueEvent({InputEventType::KeyDown, {}, Key::Space});
  Run(1.0 / 60);
  EXPECT_TRUE(winScreen->ActiveSelf());
  EXPECT_EQ(world.Clock().timeScale, 1.0f);
  // The physics step has to return to normal along with the time scale.
  EXPECT_EQ(world.Clock().fixedDeltaTime, GameClock::kFixedStep);
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Devices, WinRevealSkipTest,
    ::testing::Values(RevealSkip{"mouse", {InputEventType::PointerDown, {540, 960}}, true},
                      RevealSkip{"space", {InputEventType::KeyDown, {}, Key::Space}, true},
                      RevealSkip{"escape", {InputEventType::KeyDown, {}, Key::Escape}, true},
                      RevealSkip{"controllerA", PadDown(PadButton::A), true},
                      RevealSkip{"controllerStart", PadDown(PadButton::Start), true},
                      RevealSkip{"screenshotKey", {InputEventType::KeyDown, {}, Key::F12}, false},
                      RevealSkip{"nothing", {InputEventType::PointerMove}, false}),
    [](const ::testing::TestParamInfo<RevealSkip>& info) { return std::string(info.param.name); });

TEST_F(WinLoseTest, ReviveGivesThreeBouncesAndBeginOnce) {
  ReadyVideo();
  // Set by hand because the controller was never started.
  controller->round().canRevive = true;
  watchAdLose->interactable = false;
  controller->Lose();
  EXPECT_EQ(controller->CurrentState(), GameState::Lose);
  Run(1.0);
  EXPECT_TRUE(loseScreen->ActiveSelf());
  EXPECT_EQ(GameValue::Current().GameStar, 0);
  EXPECT_TRUE(watchAdLose->interactable) << "a video is ready: the revive is offered";
  EXPECT_TRUE(Pulses(watchAdLose));

  // Called directly, in place of watching the video to its end.
  controller->BonusBounce();
  EXPECT_EQ(controller->CurrentState(), GameState::Begin);
  EXPECT_EQ(GameValue::Current().BounceRemain, Constants::BOUNCE_REWARD);
  EXPECT_EQ(hud->BounceText(), "3");
  EXPECT_FALSE(loseScreen->ActiveSelf());
  EXPECT_FALSE(controller->round().canRevive);

  // The second loss of the attempt is final.
  controller->Begin();
  controller->Lose();
  Run(1.0);
  EXPECT_TRUE(loseScreen->ActiveSelf());
  // The revive is spent, as canRevive was cleared by the first one, so the button must go dead
  // again after having been enabled.
  EXPECT_FALSE(watchAdLose->interactable);
  EXPECT_FALSE(Pulses(watchAdLose)) << "the withdrawn offer stops pulsing";
}

TEST_F(WinLoseTest, ReplayedLossOffersNoRevive) {
  ReadyVideo();
  // The revive is unused and a video is ready, which leaves the replay flag as the reason for
  // withholding the offer.
  controller->round().canRevive = true;
  GameValue::Current().replayData = std::make_shared<ReplayData>();
  GameValue::Current().replayData->isReplaying = true;
  controller->Lose();
  Run(1.0);
  EXPECT_FALSE(watchAdLose->interactable);
}

}  // namespace
