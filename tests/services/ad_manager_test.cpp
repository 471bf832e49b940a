// The rewarded-video cycle: request, load, show, reward at closing (once, and only after a full watch),
// the next request one second later, and a failed load that ends the cycle.
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <thread>
#include <vector>

#include "play/play_components.h"
#include "round/constants.h"
#include "services/services_test_support.h"
#include "shop/shop_components.h"

namespace {

// Takes AdManager through whole rewarded-video cycles against a local ad network that follows the
// world's clock. A video loads 1.5 s after its request and counts as watched after 5 s, so the
// tests step frames to just before or just after those moments. The fixture's rewardRoute collects
// the grants that the manager hands out, together with the thread they came on. A video has to be
// requested and loaded before it can be shown, and the reward follows in the frame after the
// close.
class AdManagerTest : public services_test::ServicesTest {
 protected:
  // The base set-up comes first, since it installs the ad network and registers the "Game" scene
  // that is loaded here.
  void SetUp() override {
    ServicesTest::SetUp();
    world_.LoadSceneNow("Game");
    manager_ = AdManager::Instance();
    // While a route is set, grants come here and not to the receivers by kind. The thread id is
    // kept to prove that a grant runs on the thread that steps the frames.
    manager_->rewardRoute = [this](TypeReward type) {
      grants_.push_back(type);
      grantThreads_.push_back(std::this_thread::get_id());
    };
  }
  /// Start-up request, then frames until the first video has loaded.
  void StartLoaded() {
    manager_->RequestAdsAtStartGame();
    // 1.6 s is 96 frames, just past the 1.5 s load delay.
    RunSeconds(1.6);
    ASSERT_TRUE(manager_->HasReward());
  }

  // Tests as false once the manager is destroyed, which the scene-load test relies on.
  Ref<AdManager> manager_;
  std::vector<TypeReward> grants_;
  std::vector<std::thread::id> grantThreads_;
};

TEST_F(AdManagerTest, RequestCarriesTheSettingsAndLoadsAfterTheDelay) {
  manager_->RequestAdsAtStartGame();
  EXPECT_EQ(manager_->typeReward, TypeReward::None);
  EXPECT_FALSE(manager_->HasReward());
  // 1.4 s and then 1.6 s in total bracket the 1.5 s load delay, so a load that is too early fails
  // as well as one that is too late.
  RunSeconds(1.4);
  EXPECT_FALSE(manager_->HasReward());
  RunSeconds(0.2);
  EXPECT_TRUE(manager_->HasReward());

  EXPECT_EQ(ads_->LastAdUnit(), Constants::ADMOB_REWARD_ID());
  EXPECT_FALSE(ads_->LastAdUnit().empty());
  const std::string device = Constants::Setting(AdManager::kTestDeviceSetting);
  ASSERT_EQ(device.size(), 32u);
  // The cast is needed because isxdigit is undefined for negative values, which a plain char can
  // hold.
  for (char c : device) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << device;
  const AdRequest& request = *ads_->LastRequest();
  EXPECT_EQ(request.testDevices, (std::vector<std::string>{"SIMULATOR", device}));
  EXPECT_EQ(request.keywords, std::vector<std::string>{"game"});
  EXPECT_EQ(request.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
}

TEST_F(AdManagerTest, FullWatchGrantsOnceAtClosingAndTheNextVideoComesLater) {
  StartLoaded();
  manager_->ShowRewardAd(TypeReward::Bounce);
  EXPECT_EQ(manager_->typeReward, TypeReward::Bounce);
  EXPECT_FALSE(manager_->HasReward()) << "a shown video no longer counts as loaded";

  // Passes the 5 s watch length by 0.1 s, so the video is earned but still open.
  RunSeconds(5.1);
  EXPECT_TRUE(ads_->Break()->watchedToEnd);
  EXPECT_TRUE(manager_->isWatched);
  EXPECT_TRUE(grants_.empty()) << "never granted at the earned notification";
  RunSeconds(3.0);
  EXPECT_TRUE(grants_.empty()) << "the break waits for its close";
  EXPECT_EQ(CountEvents("Show_Ads", "Reward"), 1);
  EXPECT_EQ(CountEvents("Click_Ads", "Reward"), 1);

  ads_->CloseBreak();
  // Closing by itself grants nothing; the manager hands out the reward in the next frame.
  EXPECT_TRUE(grants_.empty());
  RunFrame();
  EXPECT_EQ(grants_, std::vector<TypeReward>{TypeReward::Bounce});
  EXPECT_EQ(grantThreads_.at(0), std::this_thread::get_id());
  EXPECT_FALSE(manager_->isWatched);
  EXPECT_EQ(manager_->typeReward, TypeReward::None);

  // Counted from the close, the next request is due at 1 s and its load at 2.5 s. The steps stop
  // at about 0.9, 1.1, 2.4 and 2.6 s, one on each side of both moments.
  RunSeconds(0.9);
  EXPECT_EQ(ads_->LoadCount(), 1) << "the next request waits a second";
  RunSeconds(0.2);
  EXPECT_EQ(ads_->LoadCount(), 2);
  RunSeconds(1.3);  // 2.4 s after the close
  EXPECT_FALSE(manager_->HasReward());
  RunSeconds(0.2);
  EXPECT_TRUE(manager_->HasReward());
  // The second load must not repeat the first video's grant.
  EXPECT_EQ(grants_.size(), 1u);
}

TEST_F(AdManagerTest, EarlyCloseGrantsNothingAndStillRequestsTheNextVideo) {
  StartLoaded();
  manager_->ShowRewardAd(TypeReward::Money);
  // 4 s is short of the 5 s watch length, so this close counts as early.
  RunSeconds(4.0);
  ads_->CloseBreak();
  RunFrame();
  EXPECT_TRUE(ads_->Break()->closedEarly);
  EXPECT_TRUE(grants_.empty());
  EXPECT_FALSE(manager_->isWatched);
  EXPECT_EQ(manager_->typeReward, TypeReward::None);
  // Covers the 1 s wait and the 1.5 s load that follow a close, 2.5 s together.
  RunSeconds(2.7);
  EXPECT_TRUE(manager_->HasReward());

  // The next showing, watched in full, grants its own kind once.
  manager_->ShowRewardAd(TypeReward::GetSkin);
  RunFrame();
  ads_->WatchBreakToEnd();
  RunSeconds(0.1);
  EXPECT_EQ(grants_, std::vector<TypeReward>{TypeReward::GetSkin});
}

TEST_F(AdManagerTest, WithoutARouteAGrantGoesToTheReceiverOfItsKind) {
  manager_->rewardRoute = nullptr;
  std::vector<TypeReward> received;
  // Receivers are static and outlast the manager. These lambdas refer to the local list, so they
  // must be replaced before the test returns.
  AdManager::SetRewardReceiver(TypeReward::Money, [&] { received.push_back(TypeReward::Money); });
  AdManager::SetRewardReceiver(TypeReward::Bounce, [&] { received.push_back(TypeReward::Bounce); });
  AdManager::SetRewardReceiver(TypeReward::GetSkin, nullptr);
  LogCapture log;
  StartLoaded();
  // Bounce has a receiver and GetSkin has none, so its grant ends as one log line. Money is never
  // shown, and its receiver has to stay silent.
  for (const TypeReward kind : {TypeReward::Bounce, TypeReward::GetSkin}) {
    ASSERT_TRUE(manager_->HasReward());
    manager_->ShowRewardAd(kind);
    RunFrame();
    ads_->WatchBreakToEnd();
    RunSeconds(2.7);  // closed, granted, and the next video loaded
  }
  EXPECT_EQ(received, std::vector<TypeReward>{TypeReward::Bounce}) << "once, and only to its own kind";
  EXPECT_EQ(log.Count("AdManager: nothing receives the reward 3"), 1);
  // The game's own receivers back for the tests that follow in this process.
  RegisterPlayComponents();
  RegisterShopComponents();
}

// Covers both states without a video: nothing requested, and a request still loading. A refused
// show leaves typeReward at None, so no kind is left waiting for a later video.
TEST_F(AdManagerTest, ShowWithoutALoadedVideoDoesNothing) {
  manager_->ShowRewardAd(TypeReward::Bounce);  // no request yet
  manager_->RequestAdsAtStartGame();
  manager_->ShowRewardAd(TypeReward::Bounce);  // still loading
  RunSeconds(0.5);
  EXPECT_EQ(manager_->typeReward, TypeReward::None);
  EXPECT_FALSE(ads_->Break()->showing);
  EXPECT_EQ(CountEvents("Show_Ads", "Reward"), 0);
}

TEST_F(AdManagerTest, FailedLoadLogsOnceAndOffersStayUnavailableForTheRun) {
  ads_->SetSettings({LocalAdFill::Fail, 1.5, 5.0});
  manager_->RequestAdsAtStartGame();
  RunSeconds(2.0);
  EXPECT_EQ(CountEvents("Load_Ads_Fail", "Reward"), 1);
  // The failure is the only event of any kind, so the failed load counts neither as a show nor as
  // a click.
  ASSERT_EQ(analytics_->Events().size(), 1u);

  manager_->ShowRewardAd(TypeReward::Bounce);
  ads_->SetSettings({LocalAdFill::Ready, 1.5, 5.0});  // the network comes back: nobody asks again
  // A minute is far more than the 1 s wait and 1.5 s load of a normal cycle, so a retry would show
  // up in LoadCount.
  RunSeconds(60.0);
  EXPECT_FALSE(manager_->HasReward());
  // The handle is set although no video is available, so HasReward is the thing to ask, not
  // whether the handle is null.
  EXPECT_NE(manager_->rewardedAd, nullptr) << "the failed handle stays";
  EXPECT_EQ(ads_->LoadCount(), 1);
  EXPECT_EQ(manager_->typeReward, TypeReward::None);
  EXPECT_EQ(CountEvents("Load_Ads_Fail", "Reward"), 1);
  EXPECT_TRUE(grants_.empty());
}

// The video and its pending reward belong to the whole run, not to the scene that asked for them.
TEST_F(AdManagerTest, VideoAndPendingRewardSurviveSceneLoads) {
  StartLoaded();
  world_.LoadScene("Menu");
  RunFrame();
  EXPECT_TRUE(manager_) << "kept across the load";
  EXPECT_EQ(AdManager::Instance(), manager_.Get());
  EXPECT_TRUE(manager_->HasReward());

  manager_->ShowRewardAd(TypeReward::Money);
  // The load is asked for while the video is open, so the pending kind has to survive the change
  // of scene before the close grants it.
  world_.LoadScene("Game");
  RunSeconds(5.1);
  ads_->CloseBreak();
  RunFrame();
  EXPECT_EQ(grants_, std::vector<TypeReward>{TypeReward::Money});
}

}  // namespace
