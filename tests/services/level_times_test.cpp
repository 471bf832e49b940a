// The Rank screen's level tab against a real zorblux-server on 127.0.0.1: it lists the verified time
// posted with its player's name, and watching a row drops that replay's very bytes on the game, where
// the replay watch takes dropped files. With this computer's board it says what it needs instead.
#include "services/level_times_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/services/local_games_service.h"
#include "platform/services/online_games_service.h"
#include "platform/store/app_paths.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "round/game_value.h"
#include "round/time_text.h"
#include "scenes/rank_scene.h"
#include "server/server_test_support.h"
#include "services/services_test_support.h"

namespace {

using nlohmann::json;

class LevelTimesTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    // Made first: recording a win installs services of its own for the while.
    win_ = server_test::SolvedReplay(2).ToText();
    ServicesTest::SetUp();
    savedDataDir_ = AppPaths::DataDir();
    AppPaths::SetDataDir(dir_.Path());  // the watched replay is written there, never in a real home
    world_.RegisterScene("Rank", BuildRankScene);
  }
  void TearDown() override {
    ServicesTest::TearDown();
    AppPaths::SetDataDir(savedDataDir_);
  }

  // Opens Rank and presses its TIMES button, as the player does.
  LevelTimesUi* OpenTimes() {
    world_.LoadSceneNow("Rank");
    RunFrame();
    GameObject* open = world_.Find("BtnTimes");
    EXPECT_NE(open, nullptr);
    if (open == nullptr) return nullptr;
    open->GetComponent<Button>()->onClick.Invoke();
    GameObject* panel = world_.Find("LevelTimes");
    EXPECT_TRUE(panel != nullptr && panel->ActiveSelf());
    return panel != nullptr ? panel->GetComponent<LevelTimesUi>() : nullptr;
  }

  // Frames go on while the service's thread talks to the server.
  template <typename Done>
  bool RunUntil(Done done) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return false;
      RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::string savedDataDir_;
  std::string win_;  // a real win of level 2, as a replay file
};

TEST_F(LevelTimesTest, ListsTheServersVerifiedTimeAndWatchingARowDropsItsReplay) {
  server_test::ScratchDir dir;
  server_test::ServerProcess server;
  ASSERT_TRUE(
      server.Start({"--database", dir / "board.sqlite3", "--assets", ZORBLUX_SOURCE_ASSETS}, dir / "server.log"))
      << server.Log();
  // Bob posts a real win of level 2.
  httplib::Client client = server.Client();
  const httplib::Result signup = client.Post("/v1/players", json{{"name", "Bob"}}.dump(), "application/json");
  ASSERT_TRUE(signup && signup->status == 201);
  const std::string token = json::parse(signup->body)["token"];
  const httplib::Result posted =
      client.Post("/v1/scores", {{"Authorization", "Bearer " + token}}, win_, "application/json");
  ASSERT_TRUE(posted && posted->status == 201) << (posted ? posted->body : "no answer");
  const json ack = json::parse(posted->body);
  const std::string served = client.Get(("/v1/replays/" + ack["replay"].get<std::string>()).c_str())->body;

  OnlineGamesKeeper keeper{[] { return std::string(); }, [](const std::string&) {},
                           [] { return std::vector<std::string>(); }, [](const std::vector<std::string>&) {}};
  OnlineServices::SetGames(std::make_unique<OnlineGamesService>(
      "http://127.0.0.1:" + std::to_string(server.Port()), "Ann", std::move(keeper),
      LocalGamesService::OpenInMemory(services_test::kLocalPlayer)));
  games_ = nullptr;
  GameValue::Current().LevelOrder = 2;  // the last level played opens first
  LevelTimesUi* times = OpenTimes();
  ASSERT_NE(times, nullptr);
  const auto showsBob = [&] {
    ASSERT_TRUE(RunUntil([&] { return times->Times().size() == 1; })) << times->status->text;
    EXPECT_EQ(times->levelLabel->text, "LEVEL 2");
    EXPECT_EQ(times->status->text, "");
    EXPECT_TRUE(times->rows[0].root->ActiveSelf());
    EXPECT_FALSE(times->rows[1].root->ActiveSelf());
    EXPECT_EQ(times->rows[0].name->text, "1. Bob");
    EXPECT_DOUBLE_EQ(times->Times()[0].time, ack["time"].get<double>()) << "the server's reproduced time";
    // In the one time text, as level select shows the same best time.
    EXPECT_EQ(times->rows[0].time->text, TimeText::Final(static_cast<float>(ack["time"].get<double>())));
  };
  showsBob();

  // The arrows pick the level: nobody has won level 3.
  world_.Find("BtnNext")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(times->levelLabel->text, "LEVEL 3");
  ASSERT_TRUE(RunUntil([&] { return times->status->text == LevelTimesUi::kEmptyLine; })) << times->status->text;
  EXPECT_FALSE(times->rows[0].root->ActiveSelf());
  world_.Find("BtnPrevious")->GetComponent<Button>()->onClick.Invoke();
  showsBob();

  world_.TakeDroppedFiles();
  GameObject* watch = times->rows[0].root->FindChild("BtnWatch");
  ASSERT_NE(watch, nullptr);
  watch->GetComponent<Button>()->onClick.Invoke();
  std::vector<std::string> dropped;
  ASSERT_TRUE(RunUntil([&] {
    dropped = world_.TakeDroppedFiles();
    return !dropped.empty();
  }));
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(storage_test::ReadFile(dropped[0]), served) << "the replay's bytes, for the replay watch";
  EXPECT_EQ(served, win_);
}

TEST_F(LevelTimesTest, WithoutTheGamesServiceTheTabSaysSo) {
  // This computer's board (no service address), then a server nobody runs.
  LevelTimesUi* times = OpenTimes();
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(times->status->text, LevelTimesUi::kNeedsServiceLine);
  EXPECT_FALSE(times->rows[0].root->ActiveSelf());

  OnlineGamesKeeper keeper{[] { return std::string(); }, [](const std::string&) {},
                           [] { return std::vector<std::string>(); }, [](const std::vector<std::string>&) {}};
  OnlineServices::SetGames(std::make_unique<OnlineGamesService>(
      "http://127.0.0.1:1", "Ann", std::move(keeper), LocalGamesService::OpenInMemory(services_test::kLocalPlayer)));
  games_ = nullptr;
  times = OpenTimes();
  ASSERT_NE(times, nullptr);
  ASSERT_TRUE(RunUntil([&] { return times->status->text == LevelTimesUi::kNeedsServiceLine; }))
      << times->status->text;
  EXPECT_TRUE(times->Times().empty());
}

}  // namespace
