// The Rank screen with a games service that cannot be reached: it shows this computer's board and one
// line saying so, instead of an empty board.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/services/online_games_service.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "scenes/rank_scene.h"
#include "services/ranking_item.h"
#include "services/ranking_manager.h"
#include "services/ranking_ui_manager.h"
#include "services/services_test_support.h"

namespace {

class RankingOfflineTest : public services_test::ServicesTest {};

TEST_F(RankingOfflineTest, AnUnreachableServiceShowsThisComputersBoardAndSaysSo) {
  std::unique_ptr<LocalGamesService> local = LocalGamesService::OpenInMemory(services_test::kLocalPlayer);
  ASSERT_TRUE(local->PutProfile({"p1", "Bob", ""}));
  ASSERT_TRUE(local->PutScore(Constants::ID_LEADERBOARD(), "p1", 40));
  ASSERT_TRUE(local->PutScore(Constants::ID_LEADERBOARD(), services_test::kLocalPlayer.id, 12));
  OnlineGamesKeeper keeper{[] { return std::string(); }, [](const std::string&) {},
                           [] { return std::vector<std::string>(); }, [](const std::vector<std::string>&) {}};
  // Nothing listens on port 1: every call fails at once.
  OnlineServices::SetGames(
      std::make_unique<OnlineGamesService>("http://127.0.0.1:1", "Ann", std::move(keeper), std::move(local)));
  games_ = nullptr;
  world_.RegisterScene("Rank", BuildRankScene);
  world_.LoadSceneNow("Loading");
  RankingManager::Instance()->InitGameService();
  world_.LoadScene("Rank");

  // The network answers on the service's thread in real time; frames go on meanwhile.
  const RankingManager* board = RankingManager::Instance();
  const auto start = std::chrono::steady_clock::now();
  const RankingUiManager* screen = nullptr;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    RunFrame();
    screen = RankingUiManager::HasInstance() ? RankingUiManager::Instance() : nullptr;
    if (screen != nullptr && screen->status && !screen->status->text.empty() && board->listRanking.size() == 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->status);
  EXPECT_EQ(screen->status->text, RankingUiManager::kOfflineLine);
  ASSERT_EQ(board->listRanking.size(), 2u) << "this computer's board";
  EXPECT_EQ(screen->listRank[0]->userName->text, "Bob");
  EXPECT_EQ(screen->listRank[1]->userName->text, services_test::kLocalPlayer.displayName);
  ASSERT_TRUE(board->myRank);
  EXPECT_EQ(board->myRank->rank, 2);
}

}  // namespace
