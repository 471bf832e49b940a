#pragma once
// A world with the online services' stand-ins installed: the ad network on the world's own clock (so a
// run is exact), analytics appending to a scratch file, the games service in memory, and the
// preferences store of the storage tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/services/local_ad_network.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_games_service.h"
#include "platform/services/online_services.h"
#include "platform/core/world.h"
#include "storage/storage_test_support.h"

namespace services_test {

inline const PlayerProfile kLocalPlayer{"me", "Ann", ""};

class ServicesTest : public storage_test::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    auto ads = std::make_unique<LocalAdNetwork>(LocalAdSettings{LocalAdFill::Ready, 1.5, 5.0},
                                                [this] { return world_.Clock().unscaledTime; });
    ads_ = ads.get();
    OnlineServices::SetAds(std::move(ads));
    auto analytics = std::make_unique<LocalAnalytics>(dir_.File(LocalAnalytics::kFileName));
    analytics_ = analytics.get();
    OnlineServices::SetAnalytics(std::move(analytics));
    auto games = LocalGamesService::OpenInMemory(kLocalPlayer);
    games_ = games.get();
    OnlineServices::SetGames(std::move(games));
    for (const char* scene : {"Loading", "Menu", "Game", "Rank"}) world_.RegisterScene(scene, [](World&) {});
  }
  void TearDown() override {
    world_.Quit();
    analytics_->WaitForChecks();
    OnlineServices::Reset();
    PrefsTest::TearDown();
  }

  /// Runs whole 1/60 s frames for about `seconds`; the ad network's clock follows them.
  void RunSeconds(double seconds) {
    const long frames = std::lround(seconds * 60.0);
    for (long i = 0; i < frames; ++i) world_.RunFrame(1.0 / 60);
  }
  void RunFrame() { world_.RunFrame(1.0 / 60); }
  int CountEvents(const std::string& name, const std::string& value) const {
    int n = 0;
    for (const AnalyticsEvent& e : analytics_->Events()) n += e.name == name && e.value == value ? 1 : 0;
    return n;
  }

  World world_;
  LocalAdNetwork* ads_ = nullptr;
  LocalAnalytics* analytics_ = nullptr;
  LocalGamesService* games_ = nullptr;
};

}  // namespace services_test
