// The lose panel's start-up, the watch-video button and the popup close button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/tween/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screen_test_support.h"
#include "screens/btn_close_reward.h"
#include "screens/btn_show_reward.h"
#include "screens/ui_lose.h"
#include "services/ad_manager.h"

namespace {
using screen_test::ScreenTest;

// A rewarded video that is ready or not, and remembers being shown.
class FakeAd : public RewardedAd {
 public:
  // The value given here is what IsLoaded answers until the first Show.
  explicit FakeAd(bool loaded) : loaded_(loaded) {}
  const std::string& AdUnitId() const override { return unit_; }
  void SetListener(RewardedAdListener) override {}
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return loaded_; }
  // Showing uses the video up: IsLoaded answers false from then on. A test that needs another
  // ready video has to make a new FakeAd, which also starts its count of shows at zero.
  void Show() override {
    ++shows;
    loaded_ = false;
  }
  int shows = 0;

 private:
  bool loaded_;
  std::string unit_ = "test";
};

// Builds a lose panel by hand under a hidden root. A test first calls Offer to set the video, the
// revive and the button, then activates the panel and checks what UILose made of them.
class LoseScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ads = AdManager::Instance();
    controller = MakeController();

    panel = world.CreateGameObject("LosePanel");
    // Hidden before anything is added to it, so the fields set below and the state from Offer are
    // in place by the time a test shows the panel.
    panel->SetActive(false);
    GameObject* adsNode = world.CreateGameObject("WatchAd", panel);
    button = adsNode->AddComponent<Button>();
    reward = adsNode->AddComponent<BtnShowReward>();
    reward->RespondTo = RespondType::Lose;
    reward->anim = adsNode->AddComponent<Animator>();
    group = world.CreateGameObject("Buttons", panel);
    // Starts hidden, so finding it active later proves that the panel showed it.
    group->SetActive(false);

    lose = panel->AddComponent<UILose>();
    lose->title = world.CreateGameObject("Title", panel)->AddComponent<Text>();
    lose->groupButton = group;
    lose->buttonAds = button;
    lose->waitingIcon = world.CreateGameObject("Ring", panel)->AddComponent<Image>();
    // A quarter full, so the full ring expected after a showing cannot be a leftover of the
    // set-up.
    lose->waitingIcon->SetFillAmount(0.25f);
    // The countdown test looks 0.5 s and 1.1 s after the start, one on each side of this second.
    lose->timeWait = 1.0f;
  }
  /// A video ready or not, and what the lose sequence gave the button for that case.
  void Offer(bool videoReady, bool canRevive) {
    video = std::make_shared<FakeAd>(videoReady);
    // The manager gets the same object the fixture keeps, so a test can read its shows after a
    // click.
    ads->rewardedAd = video;
    controller->round().canRevive = canRevive;
    // An offer needs both: a ready video with no revive left gives false.
    const bool offered = videoReady && canRevive;
    button->interactable = offered;
    reward->anim->SetEnabled(offered);
  }
  // The title, the full hidden ring and the visible buttons are expected with or without an offer.
  // Only the ad button and its animator follow `offered`, and they must agree.
  void ExpectShownWithOffer(bool offered) {
    EXPECT_EQ(lose->title->text, "GAME OVER");
    EXPECT_FLOAT_EQ(lose->waitingIcon->FillAmount(), 1.0f);
    EXPECT_FALSE(lose->waitingIcon->gameObject()->ActiveSelf()) << "a ring that does not move is not drawn";
    EXPECT_TRUE(group->ActiveSelf());
    EXPECT_EQ(button->interactable, offered);
    EXPECT_EQ(reward->anim->Enabled(), offered);
  }

  AdManager* ads = nullptr;
  GameController* controller = nullptr;
  std::shared_ptr<FakeAd> video;
  GameObject* panel = nullptr;
  GameObject* group = nullptr;
  Button* button = nullptr;
  BtnShowReward* reward = nullptr;
  UILose* lose = nullptr;
};

TEST_F(LoseScreenTest, FirstLossWithAVideoOffersARevive) {
  Offer(true, true);
  panel->SetActive(true);
  ExpectShownWithOffer(true);
  // Clicked through the Button rather than by calling OnClick, so this also proves that the click
  // reaches BtnShowReward. Its RespondTo of Lose is what makes the reward Bounce.
  button->onClick.Invoke();
  EXPECT_EQ(video->shows, 1);
  EXPECT_EQ(ads->typeReward, TypeReward::Bounce);
}

TEST_F(LoseScreenTest, NoVideoOrNoReviveLeftWithdrawsTheOffer) {
  struct Case {
    bool videoReady, canRevive;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << c.videoReady << c.canRevive);
    Offer(c.videoReady, c.canRevive);
    // The lose sequence leaves a ready video's button active even without a revive; the panel retires it.
    button->interactable = true;
    reward->anim->SetEnabled(true);
    panel->SetActive(true);
    ExpectShownWithOffer(false);
    // The same panel serves all three cases, so it is hidden here to make the next SetActive(true)
    // a real new showing.
    panel->SetActive(false);
  }
}

TEST_F(LoseScreenTest, SecondShowingAfterTheReviveWithdrawsTheOffer) {
  Offer(true, true);
  panel->SetActive(true);
  ExpectShownWithOffer(true);
  // The revive hides the panel and uses up the attempt's revive; the next loss shows it again.
  panel->SetActive(false);
  // The button is left as the first showing had it, interactable, so the panel itself has to
  // withdraw the offer. The new video below is ready, which leaves the spent revive as the sole
  // reason.
  controller->round().canRevive = false;
  video = std::make_shared<FakeAd>(true);
  ads->rewardedAd = video;
  panel->SetActive(true);
  ExpectShownWithOffer(false);
}

TEST_F(LoseScreenTest, WatchVideoButtonAsksForItsScreensReward) {
  struct Case {
    RespondType respond;
    TypeReward asked;
    int shows;
  };
  for (const Case c : {Case{RespondType::Win, TypeReward::Money, 1}, Case{RespondType::Lose, TypeReward::Bounce, 1},
                       Case{RespondType::Both, TypeReward::None, 0}}) {
    // A new video for each case, because a shown one is no longer loaded and keeps its count.
    video = std::make_shared<FakeAd>(true);
    ads->rewardedAd = video;
    // Cleared so that the Bounce of the Lose case cannot carry over into the Both case, which must
    // ask for nothing.
    ads->typeReward = TypeReward::None;
    reward->RespondTo = c.respond;
    reward->OnClick();
    EXPECT_EQ(ads->typeReward, c.asked);
    EXPECT_EQ(video->shows, c.shows);
  }
}

TEST_F(LoseScreenTest, CountdownWithdrawsTheOfferWhenTheRingFills) {
  Offer(true, true);
  panel->SetActive(true);
  // The showing left the ring full, so it is emptied to give the countdown something to fill.
  lose->waitingIcon->SetFillAmount(0.0f);
  lose->CountDownForAds();
  Run(0.5);
  EXPECT_TRUE(button->interactable);
  EXPECT_TRUE(lose->waitingIcon->gameObject()->ActiveSelf()) << "the ring shows while it counts";
  EXPECT_GT(lose->waitingIcon->FillAmount(), 0.3f);
  EXPECT_LT(lose->waitingIcon->FillAmount(), 1.0f);
  Run(0.6);
  ExpectShownWithOffer(false);

  // A click on the watch-video button stops a running countdown.
  Offer(true, true);
  // The panel is still active from the first half, so only the ring has to be emptied again.
  lose->waitingIcon->SetFillAmount(0.0f);
  lose->CountDownForAds();
  button->onClick.Invoke();
  // Longer than the 1 s countdown: one still running would have filled the ring by now, so a fill
  // under 0.1 means the click stopped it near its start.
  Run(1.5);
  EXPECT_LT(lose->waitingIcon->FillAmount(), 0.1f);
  EXPECT_FALSE(lose->waitingIcon->gameObject()->ActiveSelf());
}

TEST_F(LoseScreenTest, CloseRewardHidesItsPopup) {
  GameObject* popup = world.CreateGameObject("Popup");
  GameObject* closeNode = world.CreateGameObject("Close", popup);
  Button* close = closeNode->AddComponent<Button>();
  // m_Popup is set after the component is added and no frame runs before the click, so the
  // component must be listening at once and read m_Popup when clicked.
  closeNode->AddComponent<BtnCloseReward>()->m_Popup = popup;
  close->onClick.Invoke();
  EXPECT_FALSE(popup->ActiveSelf());
}
}  // namespace
