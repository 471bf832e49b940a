// The start-up chain: start scene, splash, loading screen and menu, with the loading screen's steps,
// its waits and the sound flag it applies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/game_setup.h"
#include "platform/audio/audio.h"
#include "platform/ui/slider.h"
#include "play/loading_screen.h"
#include "play/object_dont_destroy.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "services/services_test_support.h"
#include "sim_runner.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"

namespace {

class LoadingScreenTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    RegisterGameComponents();
    RegisterGameScenes(world_);
    Audio::SetMasterVolume(0.5f);
  }
  void TearDown() override {
    Audio::SetMasterVolume(1.0f);
    ServicesTest::TearDown();
  }
  // Runs frames until `scene` is active; false after `limit` frames.
  bool RunUntil(const std::string& scene, int limit) {
    for (int i = 0; i < limit && world_.ActiveScene() != scene; ++i) RunFrame();
    return world_.ActiveScene() == scene;
  }
};

// What the loading screen shows and has done at the end of one frame.
struct Step {
  float bar;
  bool adsRequested;
  bool dataStored;
  bool signedIn;
  std::string scene;
};

TEST_F(LoadingScreenTest, BarFillsInFourFramesThenTheMenuFollowsTwoWaits) {
  ASSERT_TRUE(world_.LoadSceneNow(kStartScene));
  ASSERT_TRUE(RunUntil("Loading", 600));
  Slider* bar = LoadingScreen::Instance()->fillImage.Get();
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->Value(), 0.0f);

  std::vector<Step> steps;
  std::vector<double> times;
  while (steps.empty() || (steps.back().scene == "Loading" && steps.size() < 60)) {
    RunFrame();
    const bool inLoading = world_.ActiveScene() == "Loading";
    steps.push_back({inLoading ? bar->Value() : -1.0f, ads_->LoadCount() > 0, PlayerPrefsX::HasKey("PlayerData"),
                     OnlineServices::Games().IsSignedIn(), world_.ActiveScene()});
    times.push_back(world_.Clock().time);
  }
  ASSERT_GE(steps.size(), 6u);

  // Frame 1 set the sound and started analytics; each of the next four adds 0.2 to the bar.
  const float expected[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(steps[i].bar, expected[i], 1e-5f) << "frame " << i + 1;
  EXPECT_FALSE(steps[0].adsRequested);
  EXPECT_TRUE(steps[1].adsRequested) << "ads are asked for with the first 0.2";
  EXPECT_FALSE(steps[2].dataStored);
  EXPECT_TRUE(steps[3].dataStored) << "the player data loads with the third 0.2";

  // Then 0.1 s at 0.8, the games service and a full bar, 0.1 s more, and the menu.
  size_t full = 4;
  while (full < steps.size() && steps[full].bar < 1.0f) {
    EXPECT_NEAR(steps[full].bar, 0.8f, 1e-5f);
    EXPECT_FALSE(steps[full].signedIn);
    ++full;
  }
  ASSERT_LT(full, steps.size());
  EXPECT_FLOAT_EQ(steps[full].bar, 1.0f);
  EXPECT_GE(times[full] - times[4], 0.1 - 1e-6);
  EXPECT_LT(times[full] - times[4], 0.1 + 1.0 / 60);
  const size_t menu = steps.size() - 1;
  EXPECT_EQ(steps[menu].scene, "Menu");
  EXPECT_GE(times[menu] - times[full], 0.1 - 1e-6);
  EXPECT_LT(times[menu] - times[full], 0.1 + 1.0 / 60);
  EXPECT_TRUE(steps[menu].signedIn);
  // At 60 frames a second each 0.1 s wait lasts six or seven frames.
  EXPECT_GE(menu, 4u + 12u);
  EXPECT_LE(menu, 4u + 14u);
}

TEST_F(LoadingScreenTest, ServicesLiveOnThePersistentObjectAndReachTheMenu) {
  LogCapture log;
  ASSERT_TRUE(world_.LoadSceneNow(kStartScene));
  ASSERT_TRUE(RunUntil("Menu", 600));
  RunFrame();
  auto keeper = world_.FindObjectsOfType<ObjectDontDestroy>();
  ASSERT_EQ(keeper.size(), 1u);
  GameObject* persistent = keeper[0]->gameObject();
  EXPECT_TRUE(persistent->IsPersistent());
  EXPECT_EQ(AdManager::Instance()->gameObject(), persistent);
  EXPECT_EQ(FireBaseManager::Instance()->gameObject(), persistent);
  EXPECT_EQ(RankingManager::Instance()->gameObject(), persistent);
  EXPECT_EQ(DataManager::Instance()->gameObject(), persistent);
  EXPECT_FALSE(log.Contains("Temp Instance")) << "no service had to be made up on the way";
  EXPECT_FALSE(log.Contains("No instance of"));
  analytics_->WaitForChecks();
  EXPECT_TRUE(analytics_->CollectionEnabled());
  EXPECT_EQ(world_.FindObjectsOfType<LoadingScreen>().size(), 0u) << "the loading screen ends with its scene";
}

TEST_F(LoadingScreenTest, StoredSoundFlagSetsTheMasterVolumeAtStart) {
  struct Case {
    const char* name;
    int stored;  // -1 absent
    float volume;
  };
  for (const Case& c : {Case{"absent", -1, 1.0f}, Case{"true", 1, 1.0f}, Case{"false", 0, 0.0f}}) {
    SCOPED_TRACE(c.name);
    PlayerPrefsX::DeleteKey("Music");
    if (c.stored >= 0) PlayerPrefsX::SetBool("Music", c.stored == 1);
    Audio::SetMasterVolume(0.5f);
    ASSERT_TRUE(world_.LoadSceneNow("Loading"));
    RunFrame();
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), c.volume);
  }
}

TEST_F(LoadingScreenTest, TamperedSoundFlagReadsAsSoundOn) {
  PlayerPrefsX::SetBool("Music", false);
  PlayerPrefsX::Store().SetInt("Music", 1);  // edited outside the game: no hash made for "True"
  ASSERT_TRUE(world_.LoadSceneNow("Loading"));
  RunFrame();
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
}

TEST(StartChainTest, SimReachesTheMenuByItself) {
  const std::string dataDir = ::testing::TempDir() + "/start_chain";
  SimResult r = RunSim("run --scene Start --frames 200 --data-dir " + dataDir, false);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("200 frames, scene Menu"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
  // Splash and menu both carry the immersive-mode component; the desktop note is written once.
  size_t notes = 0;
  for (size_t at = r.out.find("no system navigation bar"); at != std::string::npos;
       at = r.out.find("no system navigation bar", at + 1))
    ++notes;
  EXPECT_EQ(notes, 1u) << r.out;
}

}  // namespace
