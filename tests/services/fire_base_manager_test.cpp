// The five analytics events as they reach the file, and the start-up dependency check.
#include "services/fire_base_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "services/services_test_support.h"

namespace {
using nlohmann::json;

// Sends events through FireBaseManager and checks what arrives in the local analytics file, one
// JSON object per line. Other tests script the answer of the dependency check, which has to be
// waited for before its effect is read, and follow the manager across a scene load.
class FireBaseManagerTest : public services_test::ServicesTest {
 protected:
  std::vector<json> FileLines() const {
    std::ifstream in(dir_.File(LocalAnalytics::kFileName));
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }
};

TEST_F(FireBaseManagerTest, EventsCarryTheirNamesAndParameters) {
  FireBaseManager* analytics = FireBaseManager::Instance();
  // Level numbers go in as integers and come out as strings: 3 is written as "3".
  analytics->TrackingLevelWin(3);
  analytics->TrackingLevelWin(12);
  analytics->TrackingLevelLose(7);
  analytics->TrackingAdsShow(AdsType::Reward);
  analytics->TrackingAdsClick(AdsType::Reward);
  analytics->TrackingAdsFail(AdsType::Reward);

  const std::vector<json> lines = FileLines();
  // Stops here on a wrong count, since the loop below indexes the six expected entries by line
  // number.
  ASSERT_EQ(lines.size(), 6u);
  const std::pair<const char*, json> expected[] = {
      {"Level_Win", {{"Level", "3"}}},         {"Level_Win", {{"Level", "12"}}},
      {"Level_Lose", {{"Level", "7"}}},        {"Show_Ads", {{"Ads_Type", "Reward"}}},
      {"Click_Ads", {{"Ads_Type", "Reward"}}}, {"Load_Ads_Fail", {{"Ads_Type", "Reward"}}},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["event"], expected[i].first) << i;
    EXPECT_EQ(lines[i]["params"], expected[i].second) << i;
  }
}

TEST_F(FireBaseManagerTest, AvailableDependenciesEnableCollection) {
  LogCapture log;
  // Collection is switched off first, so finding it on afterwards can only come from the check.
  analytics_->SetCollectionEnabled(false);
  FireBaseManager::Instance()->InitFireBase();
  analytics_->WaitForChecks();
  EXPECT_TRUE(analytics_->CollectionEnabled());
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(FireBaseManagerTest, UnavailableDependenciesLogOneErrorNamingTheStatus) {
  FireBaseManager* manager = FireBaseManager::Instance();
  LogCapture log;
  analytics_->SetCollectionEnabled(false);
  // The answer must be set before InitFireBase starts the check.
  analytics_->SetDependencyAnswer(DependencyStatus::UpdateRequired);
  manager->InitFireBase();
  analytics_->WaitForChecks();
  EXPECT_FALSE(analytics_->CollectionEnabled()) << "collection is left as it was";
  ASSERT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("UpdateRequired"));
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(FireBaseManagerTest, LivesAcrossSceneLoads) {
  world_.LoadSceneNow("Loading");
  Ref<FireBaseManager> manager(FireBaseManager::Instance());
  // The change happens in the next frame, so the manager is looked at only after it.
  world_.LoadScene("Menu");
  RunFrame();
  EXPECT_TRUE(manager);
  EXPECT_EQ(FireBaseManager::Instance(), manager.Get());
}

}  // namespace
