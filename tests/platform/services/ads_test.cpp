// The ad network's local stand-in: loads on its clock, the rewarded break, and notifications that only
// ever arrive from Pump() on the main thread, in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/local_ad_network.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/services/service_pump.h"
#include "platform/core/world.h"

namespace {

// Records every notification of one video, with the thread it came on.
struct Recorder {
  // Add appends to both vectors at once, so entry i of each describes the same notification. A
  // test that clears one has to clear the other too.
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  std::string failure;

  // The callbacks capture this, so the Recorder has to stay at its address and outlive every pump
  // that could still call them. Assigning a fresh Recorder over an old one keeps the address, so
  // listeners made earlier write into the emptied record.
  RewardedAdListener Listener() {
    RewardedAdListener l;
    l.onLoaded = [this] { Add("loaded"); };
    l.onFailedToLoad = [this](const AdError& e) {
      failure = e.message;
      Add("failed");
    };
    l.onOpening = [this] { Add("opening"); };
    l.onPaidImpression = [this](const AdValue&) { Add("paid"); };
    l.onEarnedReward = [this](const AdReward&) { Add("earned"); };
    l.onClosed = [this] { Add("closed"); };
    return l;
  }
  void Add(const char* name) {
    events.emplace_back(name);
    threads.push_back(std::this_thread::get_id());
  }
};

class LocalAdNetworkTest : public ::testing::Test {
 protected:
  // Loads answer 1.5 seconds after the request and a break lasts 5.0 seconds. The network reads
  // now_ through the lambda, so a test moves time by writing that field, and now_ is declared
  // first so that it exists before the network does.
  LocalAdNetworkTest() : network_(LocalAdSettings{LocalAdFill::Ready, 1.5, 5.0}, [this] { return now_; }) {}

  // Moves the clock by exactly the fixture's load delay, so the ad comes back ready and "loaded"
  // is already in rec_. The caller has to keep the pointer, since a dropped video is no longer
  // notified.
  std::shared_ptr<RewardedAd> Loaded() {
    auto ad = network_.CreateRewardedAd("unit-1");
    ad->SetListener(rec_.Listener());
    ad->LoadAd(AdRequest{});
    now_ += 1.5;
    network_.Pump();
    return ad;
  }
  /// Moves the fake clock on and pumps, as one frame would.
  void At(double seconds) {
    // The argument is an absolute time, not a step: At(now_ + 2.0) advances two seconds, while
    // At(now_) pumps with no time passing.
    now_ = seconds;
    network_.Pump();
  }

  double now_ = 100.0;
  LocalAdNetwork network_;
  Recorder rec_;
};

TEST_F(LocalAdNetworkTest, LoadAnswersAfterTheDelayOnlyFromPump) {
  auto ad = network_.CreateRewardedAd("unit-1");
  ad->SetListener(rec_.Listener());
  AdRequest request;
  request.testDevices = {AdRequest::kSimulatorTestDevice, "0123456789ABCDEF0123456789ABCDEF"};
  request.keywords = {"game"};
  request.extras["color_bg"] = "9B30FF";
  ad->LoadAd(request);
  EXPECT_FALSE(ad->IsLoaded());

  // The load began at 100.0 and is due at 101.5, so this pump comes a hundredth of a second too
  // soon.
  At(101.49);
  EXPECT_TRUE(rec_.events.empty());
  EXPECT_FALSE(ad->IsLoaded());
  // Writes the clock directly instead of calling At, to tell "the time has come" apart from "a
  // pump has run".
  now_ = 101.5;
  EXPECT_FALSE(ad->IsLoaded()) << "the answer waits for the pump";
  network_.Pump();
  EXPECT_EQ(rec_.events, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(ad->IsLoaded());

  ASSERT_TRUE(network_.LastRequest().has_value());
  EXPECT_EQ(network_.LastRequest()->testDevices, request.testDevices);
  EXPECT_EQ(network_.LastRequest()->extras.at("color_bg"), "9B30FF");
  EXPECT_EQ(network_.LastAdUnit(), "unit-1");

  ad->LoadAd(request);  // a second load of the same video changes nothing
  EXPECT_EQ(network_.LoadCount(), 1);
  EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(LocalAdNetworkTest, FullShowingNotifiesInOrderOnTheMainThread) {
  auto ad = Loaded();
  // Loaded has already recorded "loaded"; clearing both vectors lets the lists below start at
  // Show.
  rec_.events.clear();
  rec_.threads.clear();

  ad->Show();
  EXPECT_TRUE(rec_.events.empty()) << "nothing is delivered from inside Show";
  EXPECT_FALSE(ad->IsLoaded()) << "a shown video no longer counts as loaded";
  ASSERT_NE(network_.Break(), nullptr);
  EXPECT_TRUE(network_.Break()->showing);
  EXPECT_DOUBLE_EQ(network_.Break()->secondsLeft, 5.0);

  // The clock stands still here: opening and paid are due as soon as the video is shown and only
  // wait for a pump.
  At(now_);
  EXPECT_EQ(rec_.events, (std::vector<std::string>{"opening", "paid"}));
  At(now_ + 2.0);
  EXPECT_DOUBLE_EQ(network_.Break()->secondsLeft, 3.0);
  EXPECT_FALSE(network_.Break()->watchedToEnd);
  // 2.0 + 3.0 reaches the full 5.0 seconds exactly, and reaching the end counts as watched.
  At(now_ + 3.0);
  EXPECT_TRUE(network_.Break()->watchedToEnd);
  EXPECT_TRUE(network_.Break()->showing) << "the player still has to close the break";
  EXPECT_EQ(rec_.events.back(), "earned");

  network_.CloseBreak();
  EXPECT_FALSE(network_.Break()->showing);
  EXPECT_FALSE(network_.Break()->closedEarly);
  EXPECT_EQ(rec_.events.size(), 3u) << "the close is delivered by the next pump";
  At(now_ + 0.1);
  EXPECT_EQ(rec_.events, (std::vector<std::string>{"opening", "paid", "earned", "closed"}));
  for (std::thread::id id : rec_.threads) EXPECT_EQ(id, std::this_thread::get_id());

  ad->Show();  // shown once only
  // Ten seconds outlast a whole break, so a second showing would have added events to the four.
  At(now_ + 10.0);
  EXPECT_EQ(rec_.events.size(), 4u);
}

TEST_F(LocalAdNetworkTest, ClosingBeforeTheEndEarnsNothing) {
  struct Case {
    double watched;    // seconds on screen before the close
    bool pumpedAtEnd;  // a frame ran between reaching that time and the close
    bool earns;
  };
  // With a 5.0 second break, 4.99 earns nothing and 5.01 earns. The cases keep clear of exactly
  // 5.0 because the clock carries over from case to case and picks up fractions such as 0.02,
  // which would leave the result to rounding.
  const Case cases[] = {
      {0.0, true, false},
      {4.99, true, false},
      {5.01, false, true},  // the end was reached; the close itself notices
      {5.01, true, true},
      {60.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watched);
    // Has to come before Loaded, which records this case's "loaded" as the first expected event.
    rec_ = Recorder{};
    auto ad = Loaded();
    ad->Show();
    const double start = now_;
    // Delivers opening and paid before any watching time passes, so the cases differ just in what
    // happens up to the close.
    At(start);
    now_ = start + c.watched;
    if (c.pumpedAtEnd) network_.Pump();
    network_.CloseBreak();
    // The close, and a reward first noticed by the close, are delivered by this pump. Earned has
    // to come before closed even when both arrive together.
    At(now_ + 0.02);
    std::vector<std::string> expected = {"loaded", "opening", "paid"};
    if (c.earns) expected.push_back("earned");
    expected.push_back("closed");
    EXPECT_EQ(rec_.events, expected);
    EXPECT_EQ(network_.Break()->closedEarly, !c.earns);
    EXPECT_EQ(network_.Break()->watchedToEnd, c.earns);
  }
}

TEST_F(LocalAdNetworkTest, WatchToEndEarnsThenClosesWithoutWaiting) {
  auto ad = Loaded();
  ad->Show();
  // Skips the remaining time and also closes the break, so one pump at an unchanged clock delivers
  // all four showing events.
  network_.WatchBreakToEnd();
  network_.WatchBreakToEnd();  // nothing on screen any more
  network_.CloseBreak();
  At(now_);
  EXPECT_EQ(rec_.events, (std::vector<std::string>{"loaded", "opening", "paid", "earned", "closed"}));
}

TEST_F(LocalAdNetworkTest, FailedOrUnansweredLoadsNeverBecomeReady) {
  network_.SetSettings({LocalAdFill::Fail, 1.5, 5.0});
  auto failing = network_.CreateRewardedAd("unit-1");
  failing->SetListener(rec_.Listener());
  failing->LoadAd(AdRequest{});

  Recorder silent;
  // The failing load above keeps its outcome although the settings change twice after it; new
  // settings affect later loads.
  network_.SetSettings({LocalAdFill::NoAnswer, 1.5, 5.0});
  auto unanswered = network_.CreateRewardedAd("unit-1");
  unanswered->SetListener(silent.Listener());
  unanswered->LoadAd(AdRequest{});

  Recorder invalid;
  // The fill is Ready here, so the failure expected below can only come from the ad unit id.
  network_.SetSettings({LocalAdFill::Ready, 1.5, 5.0});
  auto noUnit = network_.CreateRewardedAd("");
  noUnit->SetListener(invalid.Listener());
  noUnit->LoadAd(AdRequest{});

  // The three loads began at 100.0; at 101.0 none is due, and the next half second reaches 101.5.
  At(now_ + 1.0);
  EXPECT_TRUE(rec_.events.empty());
  At(now_ + 0.5);
  EXPECT_EQ(rec_.events, std::vector<std::string>{"failed"});
  EXPECT_EQ(rec_.failure, "No fill");
  EXPECT_EQ(invalid.events, std::vector<std::string>{"failed"});
  EXPECT_NE(invalid.failure.find("ad unit"), std::string::npos);

  failing->Show();
  At(now_ + 1e6);
  EXPECT_EQ(rec_.events.size(), 1u) << "a failed video cannot be shown and is not retried";
  EXPECT_FALSE(failing->IsLoaded());
  EXPECT_FALSE(unanswered->IsLoaded());
  EXPECT_TRUE(silent.events.empty());
  EXPECT_FALSE(network_.Break()->showing);
}

TEST_F(LocalAdNetworkTest, DroppedVideoGetsNoNotifications) {
  // Declared outside the block because the listener refers to it and the pumps that might call it
  // run after the ad is gone.
  int calls = 0;
  {
    auto ad = network_.CreateRewardedAd("unit-1");
    RewardedAdListener l;
    l.onLoaded = [&calls] { ++calls; };
    ad->SetListener(l);
    ad->LoadAd(AdRequest{});
  }
  // Loaded advances 1.5 seconds and pumps, which is also when the dropped load would have
  // answered.
  auto shown = Loaded();
  shown->Show();
  shown.reset();  // dropped while on screen: the break can still be closed, nobody hears of it
  network_.CloseBreak();
  At(now_ + 2.0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rec_.events, std::vector<std::string>{"loaded"});
}

TEST_F(LocalAdNetworkTest, WhatAHandlerStartsWaitsForTheNextPump) {
  std::shared_ptr<RewardedAd> next;
  Recorder nextRec;
  auto ad = Loaded();
  RewardedAdListener l = rec_.Listener();
  // Replaces the recorder's own onClosed, so it has to record "closed" itself. It runs inside
  // Pump, which therefore has to cope with new ads and loads being added while it delivers.
  l.onClosed = [&] {
    rec_.Add("closed");
    next = network_.CreateRewardedAd("unit-2");
    next->SetListener(nextRec.Listener());
    next->LoadAd(AdRequest{});
  };
  ad->SetListener(l);
  ad->Show();
  network_.WatchBreakToEnd();
  // With a delay of zero the new load is due at once, so the clock cannot be what holds it back;
  // only the rule about the handler's own pump can.
  network_.SetSettings({LocalAdFill::Ready, 0.0, 5.0});
  At(now_);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(nextRec.events.empty()) << "not delivered inside the handler's own pump";
  At(now_);
  EXPECT_EQ(nextRec.events, std::vector<std::string>{"loaded"});
}

// In the game the pump is a component: notifications come from the frame, once each, whatever the
// number of pumps and whatever the time scale.
TEST(ServicePumpTest, DeliversOnceAFrameFromTheFrameLoop) {
  double now = 0.0;
  auto owned = std::make_unique<LocalAdNetwork>(LocalAdSettings{LocalAdFill::Ready, 0.5, 5.0}, [&now] { return now; });
  // Taken before the move below empties owned. The test goes on driving the network through it
  // until Reset.
  LocalAdNetwork* network = owned.get();
  OnlineServices::SetAds(std::move(owned));
  {
    // The world ends with this block, so its pump components are gone before OnlineServices is
    // reset.
    World world;
    GameObject* a = world.CreateGameObject("a");
    ServicePump::AttachTo(*a);
    ServicePump::AttachTo(*a);
    EXPECT_EQ(a->GetComponents<ServicePump>().size(), 1u);
    ServicePump::AttachTo(*world.CreateGameObject("b"));

    Recorder rec;
    auto ad = network->CreateRewardedAd("unit");
    ad->SetListener(rec.Listener());
    ad->LoadAd(AdRequest{});
    // A zero scale stops scaled game time, while the load delay runs on the test's own clock; the
    // pump has to keep running regardless.
    Time::SetTimeScale(0.0f);
    // Sixty frames make one second, well past the 0.5 second delay. Two pumps are attached, yet
    // "loaded" may be recorded just once.
    for (int frame = 0; frame < 60; ++frame) {
      now += 1.0 / 60;
      world.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(rec.events, std::vector<std::string>{"loaded"});

    // The first pump goes: the other takes over.
    world.Destroy(a);
    world.RunFrame(1.0 / 60);
    ad->Show();
    network->WatchBreakToEnd();
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "paid", "earned", "closed"}));
  }
  // SetAds is static, so without this the network, whose clock refers to a local of this test,
  // would stay installed for later tests.
  OnlineServices::Reset();
}

}  // namespace
