// The rewarded break's overlay: shown exactly while a break is on screen, its countdown and message,
// its close button (early: no reward; after the countdown: the reward), the presses it keeps from the
// screen below, and a break whose screen is left.
#include "screens/rewarded_break_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/services/service_pump.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"
#include "menus/scene_ui.h"
#include "services/ad_manager.h"
#include "services/services_test_support.h"

namespace {

class RewardedBreakOverlayTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Screen::Set(1080, 1920);
    world_.RegisterScene("Screen", [this](World& w) {
      GameObject* canvas = scene_ui::MakeCanvas(w);
      // A button over the whole screen below the overlay: it must get nothing while a break shows.
      GameObject* below = scene_ui::FullNode(w, "Below", canvas);
      scene_ui::Picture(below, "button-wide");
      below->AddComponent<Button>()->onClick.AddListener(below, [this] { ++belowClicks_; });
      overlay_ = RewardedBreakOverlay::Build(w, canvas);
    });
    GameObject* keeper = world_.CreateGameObject("Keeper");  // pumps the services in every scene
    world_.DontDestroyOnLoad(keeper);
    ServicePump::AttachTo(*keeper);
    ASSERT_TRUE(world_.LoadSceneNow("Screen"));
    video_ = ads_->CreateRewardedAd("test-unit");
    RewardedAdListener listener;
    listener.onEarnedReward = [this](const AdReward&) { ++earned_; };
    listener.onClosed = [this] { ++closed_; };
    video_->SetListener(std::move(listener));
    video_->LoadAd({});
    RunSeconds(1.6);
    ASSERT_TRUE(video_->IsLoaded());
  }

  GameObject* Screen() const { return overlay_->screen.Get(); }
  /// The centre of a UI node in screen pixels (y down).
  static Vec2 CentreOf(const GameObject& node) {
    const Rect r = node.GetComponent<RectTransform>()->CanvasRect();
    const float s = node.GetComponentInParent<Canvas>()->ScaleFactor();
    return {(r.x + r.width / 2) * s, static_cast<float>(::Screen::Height()) - (r.y + r.height / 2) * s};
  }
  /// A press and a release at `at`, one frame each; returns what the UI hit there.
  GameObject* TapAt(Vec2 at) {
    GameObject* hit = world_.System<UiSystem>().HitTest(at);
    world_.QueueEvent({InputEventType::PointerDown, at});
    RunFrame();
    world_.QueueEvent({InputEventType::PointerUp, at});
    RunFrame();
    return hit;
  }

  Ref<RewardedBreakOverlay> overlay_;
  std::shared_ptr<RewardedAd> video_;
  int earned_ = 0;
  int closed_ = 0;
  int belowClicks_ = 0;
};

TEST_F(RewardedBreakOverlayTest, CountsDownAndAnEarlyCloseForfeitsTheReward) {
  EXPECT_FALSE(Screen()->ActiveSelf()) << "no break yet";
  video_->Show();
  RunFrame();
  ASSERT_TRUE(Screen()->ActiveInHierarchy());
  EXPECT_EQ(overlay_->countdown->text, "5");
  EXPECT_EQ(overlay_->message->text, RewardedBreakOverlay::kWatchHint);
  EXPECT_EQ(overlay_->reward->text, RewardedBreakOverlay::RewardName(TypeReward::None));
  // For a moment there is nothing to close: a stray click keeps the break and its reward.
  GameObject* close = Screen()->FindChild("BtnClose");
  ASSERT_NE(close, nullptr);
  EXPECT_NE(TapAt(CentreOf(*close)), close);
  EXPECT_TRUE(ads_->Break()->showing);
  RunSeconds(2.0 - 2.0 / 60);  // the tap took two frames
  EXPECT_EQ(overlay_->countdown->text, "3");
  EXPECT_NEAR(overlay_->ring->FillAmount(), 0.6f, 0.01f);

  // The backdrop takes the press that would have reached the button below.
  EXPECT_EQ(TapAt({100, 100}), Screen());
  EXPECT_EQ(belowClicks_, 0);
  EXPECT_TRUE(ads_->Break()->showing);

  EXPECT_EQ(overlay_->closeCaption->text, RewardedBreakOverlay::kSkip);
  EXPECT_EQ(TapAt(CentreOf(*close)), close);
  EXPECT_FALSE(ads_->Break()->showing);
  EXPECT_TRUE(ads_->Break()->closedEarly);
  EXPECT_FALSE(Screen()->ActiveSelf());
  RunFrame();
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(earned_, 0);
  EXPECT_EQ(belowClicks_, 0);
}

TEST_F(RewardedBreakOverlayTest, AfterTheCountdownTheCloseCollectsTheReward) {
  video_->Show();
  RunSeconds(5.1);
  ASSERT_TRUE(ads_->Break()->watchedToEnd);
  EXPECT_TRUE(Screen()->ActiveInHierarchy()) << "the break waits for its close";
  EXPECT_EQ(overlay_->countdown->text, "");
  EXPECT_EQ(overlay_->message->text, RewardedBreakOverlay::kEarned);
  EXPECT_EQ(overlay_->ring->FillAmount(), 0.0f);
  EXPECT_EQ(overlay_->closeCaption->text, RewardedBreakOverlay::kCollect);
  EXPECT_TRUE(overlay_->earnedStar->ActiveSelf());

  TapAt(CentreOf(*Screen()->FindChild("BtnClose")));
  EXPECT_FALSE(ads_->Break()->closedEarly);
  EXPECT_FALSE(Screen()->ActiveSelf());
  RunFrame();
  EXPECT_EQ(earned_, 1);
  EXPECT_EQ(closed_, 1);

  // The next break starts its countdown afresh, and its card names the reward waiting for it.
  auto next = ads_->CreateRewardedAd("test-unit");
  next->LoadAd({});
  RunSeconds(1.6);
  world_.CreateGameObject("Ads")->AddComponent<AdManager>()->typeReward = TypeReward::Bounce;
  next->Show();
  RunFrame();
  EXPECT_TRUE(Screen()->ActiveInHierarchy());
  EXPECT_EQ(overlay_->countdown->text, "5");
  EXPECT_EQ(overlay_->message->text, RewardedBreakOverlay::kWatchHint);
  EXPECT_EQ(overlay_->reward->text, "REVIVE: +3 BOUNCES");
  EXPECT_FALSE(overlay_->earnedStar->ActiveSelf());
  EXPECT_EQ(overlay_->closeCaption->text, RewardedBreakOverlay::kSkip);
}

TEST_F(RewardedBreakOverlayTest, LeavingTheScreenEndsTheBreakEarly) {
  video_->Show();
  RunFrame();
  ASSERT_TRUE(Screen()->ActiveInHierarchy());
  ASSERT_TRUE(world_.LoadSceneNow("Menu"));  // a stand-in scene: nothing there could close the break
  EXPECT_FALSE(ads_->Break()->showing);
  EXPECT_TRUE(ads_->Break()->closedEarly);

  // Without its screen left on top, a video shows as usual afterwards.
  auto next = ads_->CreateRewardedAd("test-unit");
  next->LoadAd({});
  RunSeconds(1.6);
  next->Show();
  EXPECT_TRUE(ads_->Break()->showing);
  ads_->CloseBreak();
  RunFrame();
  EXPECT_EQ(earned_, 0);
}

TEST(RewardedBreakOverlayText, CountdownRoundsUp) {
  const struct {
    double left;
    const char* text;
  } cases[] = {{5.0, "5"}, {4.01, "5"}, {1.0, "1"}, {0.2, "1"}, {0.0, ""}, {-0.5, ""},
               {std::numeric_limits<double>::quiet_NaN(), ""}};
  for (const auto& c : cases) EXPECT_EQ(RewardedBreakOverlay::CountdownText(c.left), c.text) << c.left;
}

}  // namespace
