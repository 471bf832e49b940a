// The looks of a round follow its events alone: the win and lose showings, the money count-up and the
// running counters are driven here by a round's events with no controller and no level at all.
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "round/game_session.h"
#include "screen_test_support.h"
#include "screens/btn_show_reward.h"
#include "screens/lose_show.h"
#include "screens/round_hud.h"
#include "screens/win_show.h"
#include "storage/data_manager.h"

namespace {

class RoundShowTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    GameObject* looks = world.CreateGameObject("Looks");
    win = looks->AddComponent<WinShow>();
    lose = looks->AddComponent<LoseShow>();
    hud = looks->AddComponent<RoundHud>();
    win->winObject = Hidden("Win");
    win->fireworks = Hidden("Fireworks");
    win->groupButtonWin = Hidden("Buttons");
    win->lbMoney = world.CreateGameObject("Money")->AddComponent<Text>();
    win->lblBonusMoney = world.CreateGameObject("Bonus")->AddComponent<Text>();
    win->watchAdWin = Offer("WatchWin");
    lose->loseObject = Hidden("Lose");
    lose->watchAdLose = Offer("WatchLose");
    hud->m_BounceLb = world.CreateGameObject("Bounces")->AddComponent<Text>();
    hud->m_CrystalLb = world.CreateGameObject("Crystals")->AddComponent<Text>();
    DataManager::Instance()->playerData.Money = 1150;  // the win's save has paid the bonus
  }
  // Nodes start inactive, so finding one active later shows that an event turned it on.
  GameObject* Hidden(const char* name) {
    GameObject* o = world.CreateGameObject(name);
    o->SetActive(false);
    return o;
  }
  // The animator is switched off here so that a pulse seen later comes from an event.
  Button* Offer(const char* name) {
    auto* button = world.CreateGameObject(name)->AddComponent<Button>();
    auto* reward = button->gameObject()->AddComponent<BtnShowReward>();
    reward->anim = button->gameObject()->AddComponent<Animator>();
    reward->anim->SetEnabled(false);
    return button;
  }
  // Needs a button made by Offer: the reward component and its animator are dereferenced
  // unchecked.
  static bool Pulses(const Ref<Button>& offer) { return offer->gameObject()->GetComponent<BtnShowReward>()->anim->Enabled(); }
  Round& round() { return GameSession::Of(world).round; }
  // Mind the argument order: bool and int convert into each other silently, so swapped arguments
  // would still compile.
  static RoundEvent Revealed(bool offer, bool replaying, int bonus, bool saved) {
    RoundEvent e{RoundEventType::WinRevealed};
    e.offer = offer;
    e.replaying = replaying;
    e.bonus = bonus;
    e.saved = saved;
    return e;
  }

  // The world owns these components. All three sit on the same object, so destroying it through
  // one pointer leaves the other two unusable as well.
  WinShow* win = nullptr;
  LoseShow* lose = nullptr;
  RoundHud* hud = nullptr;
};

TEST_F(RoundShowTest, TheWinScreenShowsWhatTheRevealedEventSays) {
  struct Case {
    const char* name;
    RoundEvent event;
    bool interactable;  // the double-bonus offer after the reveal
    bool pulses;
    bool bonusShown;
    std::string bonusText;
    std::string money;  // "" when the reveal leaves the money label alone
  };
  // A zero bonus withdraws the offer and writes the money label at once. A bonus without an offer
  // leaves the button untouched: the fourth row expects true because the loop set it to true, yet
  // no pulse.
  const Case cases[] = {
      {"a bonus and a video: offered", Revealed(true, false, 150, true), true, true, true, "+150", ""},
      {"no bonus: withdrawn, the money as it stands", Revealed(false, false, 0, true), false, false, false, "+0",
       "1150"},
      {"a replay: withdrawn and nothing paid", Revealed(false, true, 0, true), false, false, false, "", "1150"},
      {"a bonus without a video: left as the scene made it", Revealed(false, false, 150, true), true, false, true,
       "+150", ""},
      {"the store failed: said where the bonus would be", Revealed(false, false, 150, false), true, false, true,
       WinShow::kNotSavedText, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so each starts from the same state: screen hidden, button
    // usable, pulse off.
    win->winObject->SetActive(false);
    win->fireworks->SetActive(false);
    win->watchAdWin->interactable = true;
    win->watchAdWin->gameObject()->GetComponent<BtnShowReward>()->anim->SetEnabled(false);
    win->lblBonusMoney->text = "";
    win->lblBonusMoney->gameObject()->SetActive(true);
    win->lbMoney->text = "";

    round().Emit(c.event);
    EXPECT_TRUE(win->winObject->ActiveSelf());
    EXPECT_TRUE(win->fireworks->ActiveSelf());
    EXPECT_FALSE(win->groupButtonWin->ActiveSelf()) << "the buttons wait for their own event";
    EXPECT_EQ(win->watchAdWin->interactable, c.interactable);
    EXPECT_EQ(Pulses(win->watchAdWin), c.pulses);
    EXPECT_EQ(win->lblBonusMoney->gameObject()->ActiveSelf(), c.bonusShown);
    EXPECT_EQ(win->lblBonusMoney->text, c.bonusText);
    EXPECT_EQ(win->lbMoney->text, c.money);
  }
}

TEST_F(RoundShowTest, EachGrantCountsTheMoneyUpAndTheSecondRetiresTheOffer) {
  round().Emit(Revealed(true, false, 150, true));
  RoundEvent granted{RoundEventType::BonusGranted};
  granted.bonus = 150;
  round().Emit(granted);
  // 1150 stored minus the 150 bonus gives 1000, already written before a frame runs.
  EXPECT_EQ(win->lbMoney->text, "1000") << "the count-up starts a bonus below the money";
  // The strict bounds leave the curve free, but the count must still be running after 0.25 s and
  // be done by 0.75 s.
  Run(0.25);
  const int halfway = std::stoi(win->lbMoney->text);
  EXPECT_GT(halfway, 1000);
  EXPECT_LT(halfway, 1150);
  Run(0.5);
  EXPECT_EQ(win->lbMoney->text, "1150");
  EXPECT_TRUE(win->watchAdWin->interactable);

  DataManager::Instance()->playerData.Money = 1300;  // the video paid it again
  granted.second = true;
  round().Emit(granted);
  EXPECT_FALSE(win->watchAdWin->interactable);
  // The event still carries 150; the label adds up both payments, 150 + 150.
  EXPECT_EQ(win->lblBonusMoney->text, "+300");
  Run(1.0);
  EXPECT_EQ(win->lbMoney->text, "1300");

  round().Emit(RoundEventType::WinFinished);
  EXPECT_TRUE(win->groupButtonWin->ActiveSelf());
}

TEST_F(RoundShowTest, TheLoseScreenOffersARevivalOnlyWhenTold) {
  // Nothing here resets the button between passes, so the final loss must withdraw an offer that
  // was made before it.
  for (const bool offer : {true, false}) {
    SCOPED_TRACE(offer ? "offered" : "final");
    RoundEvent revealed{RoundEventType::LoseRevealed};
    revealed.offer = offer;
    round().Emit(revealed);
    EXPECT_TRUE(lose->loseObject->ActiveSelf());
    EXPECT_EQ(lose->watchAdLose->interactable, offer);
    EXPECT_EQ(Pulses(lose->watchAdLose), offer);
    round().Emit(RoundEventType::Revived);
    EXPECT_FALSE(lose->loseObject->ActiveSelf());
  }
  EXPECT_FALSE(win->winObject->ActiveSelf()) << "a loss shows nothing of a win";
}

TEST_F(RoundShowTest, TheCountersFollowTheRoundsValues) {
  Round& r = round();
  // Set ahead of Start, whose event must already bring both labels up to date, before Begin.
  r.values.BounceRemain = 2;
  r.values.CrystalRemain = 2;
  r.Start({1, 2}, false);
  EXPECT_EQ(hud->BounceText(), "2");
  EXPECT_EQ(hud->m_CrystalLb->text, "2");
  r.Begin();
  r.Bounce({0, 0, 0});
  EXPECT_EQ(hud->BounceText(), "1");
  r.TakeCrystal({0, 0, 0});
  r.TakeCrystal({0, 0, 0});
  r.TakeCrystal({0, 0, 0});
  EXPECT_EQ(hud->CrystalsShown(), 0) << "never below 0";
  r.Bounce({0, 0, 0});
  r.Bounce({0, 0, 0});
  EXPECT_EQ(hud->BounceText(), "0") << "past the budget the label stays at 0";
  // Three bounces were spent from a budget of 2, yet the label shows the full 3 after the revival:
  // the overspent one is not charged against it.
  r.Revive();
  EXPECT_EQ(hud->BounceText(), "3");
  // A restored bounce count of -1 is shown as 0 too.
  r.Restore(0.5f, -1, 1);
  EXPECT_EQ(hud->BounceText(), "0");
  EXPECT_EQ(hud->m_CrystalLb->text, "1");
}

// A look that is gone hears nothing more: its scene ended.
TEST_F(RoundShowTest, ADestroyedLookStopsListening) {
  // Taken while the look still exists. The screen is an object of its own, so it outlives the look
  // and can show whether the event still got through.
  const Ref<GameObject> screen = win->winObject;
  world.Destroy(win->gameObject());
  world.RunFrame(0.0);
  round().Emit(Revealed(true, false, 150, true));
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->ActiveSelf());
}

}  // namespace
