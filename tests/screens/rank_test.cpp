// The Rank screen: twenty rows filled from the local games service, the player's own row with its
// medal or place, and a board that arrives after the screen closed.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "scenes/rank_scene.h"
#include "services/my_ranking.h"
#include "services/ranking_item.h"
#include "services/ranking_manager.h"
#include "services/ranking_ui_manager.h"
#include "services/services_test_support.h"

namespace {

// Drives the Rank screen end to end: scores go into the local games service, the scene is loaded,
// and the rows it filled are read back through RankingUiManager. SetUp registers the scene and
// signs in through a RankingManager on its own object, before a test loads any scene. That manager
// holds the received board in listRanking, and the tests still read it after a scene change.
// Answers take time to arrive, so Board comes before Open, and simulated time must run before rows
// are checked.
class RankTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Log::SetEcho(false);
    RegisterRankScene(world_);
    manager_ = world_.CreateGameObject("Keeper")->AddComponent<RankingManager>();
    manager_->InitGameService();
    RunSeconds(0.1);
    ASSERT_TRUE(games_->IsSignedIn());
  }
  void TearDown() override {
    Log::SetEcho(true);
    ServicesTest::TearDown();
  }

  /// `count` players, "P1" best; the local player ("me", Ann) takes place `mine` (0: no score).
  void Board(int count, int mine) {
    const std::string board = Constants::ID_LEADERBOARD();
    int value = 1000;
    // Scores fall by 10 a place from 1000, so place 3 has 980 and place 20 has 810. A `mine` of 0
    // or above `count` matches no place and leaves the local player without a score.
    for (int place = 1; place <= count; ++place, value -= 10) {
      if (place == mine) {
        ASSERT_TRUE(games_->PutScore(board, services_test::kLocalPlayer.id, value));
        continue;
      }
      const std::string id = "p" + std::to_string(place);
      ASSERT_TRUE(games_->PutProfile({id, "P" + std::to_string(place), ""}));
      ASSERT_TRUE(games_->PutScore(board, id, value));
    }
  }
  /// Opens the screen and waits for the board.
  void Open() {
    ASSERT_TRUE(world_.LoadSceneNow(kRankScene));
    RunSeconds(0.2);
  }
  // Places count from 1 and the list from 0, so place 3 is index 2; at() throws for a place
  // without a row.
  RankingItem& Row(int place) { return *RankingUiManager::Instance()->listRank.at(place - 1).Get(); }
  MyRanking& Mine() { return *RankingUiManager::Instance()->myRank.Get(); }

  RankingManager* manager_ = nullptr;
};

TEST_F(RankTest, TwentyRowsOfTheTopScoresAndTheMedalOfTheThirdPlace) {
  Board(25, 3);
  Open();
  // The manager keeps all 25 entries while the screen has 20 rows, so places 21 to 25 are received
  // but not shown.
  ASSERT_EQ(manager_->listRanking.size(), 25u);
  EXPECT_EQ(RankingUiManager::Instance()->listRank.size(), 20u);
  EXPECT_EQ(Row(1).userName->text, "P1");
  EXPECT_EQ(Row(1).userScore->text, "1000");
  EXPECT_EQ(Row(3).userName->text, "Ann");
  EXPECT_EQ(Row(20).userName->text, "P20");
  EXPECT_EQ(Row(20).userScore->text, "810");

  MyRanking& mine = Mine();
  EXPECT_EQ(mine.rank, 3);
  EXPECT_EQ(mine.userName->text, "Ann");
  EXPECT_EQ(mine.userScore->text, "980");
  EXPECT_TRUE(mine.iconRank->Enabled());
  EXPECT_EQ(mine.iconRank->sprite, "medal-bronze");
  EXPECT_FALSE(mine.userRank->gameObject()->ActiveSelf());
}

TEST_F(RankTest, FromTheFourthPlaceTheRowShowsTheNumber) {
  Board(5, 4);
  Open();
  MyRanking& mine = Mine();
  EXPECT_EQ(mine.userRank->text, "4");
  EXPECT_TRUE(mine.userRank->gameObject()->ActiveSelf());
  EXPECT_FALSE(mine.iconRank->Enabled());
  EXPECT_EQ(Row(5).userName->text, "P5");
  for (int place = 6; place <= 20; ++place) {
    EXPECT_EQ(Row(place).userName->text, "-") << "row " << place << " keeps the scene's content";
    EXPECT_EQ(Row(place).userScore->text, "");
  }
}

TEST_F(RankTest, MedalsAndPlacesOfThePlayersRow) {
  Open();
  struct Case {
    int place;
    const char* medal;  // nullptr: the number shows
  };
  // The cases run on the same row, so each must undo the one before: place 4 has to hide the
  // bronze medal left by place 3. Place 0 shows "0".
  const Case cases[] = {{1, "medal-gold"}, {2, "medal-silver"}, {3, "medal-bronze"}, {4, nullptr}, {0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    MyRanking& mine = Mine();
    mine.InitData("Ann", "7", c.place);
    EXPECT_EQ(mine.iconRank->Enabled(), c.medal != nullptr);
    EXPECT_EQ(mine.userRank->gameObject()->ActiveSelf(), c.medal == nullptr);
    if (c.medal != nullptr) EXPECT_EQ(mine.iconRank->sprite, c.medal);
    else EXPECT_EQ(mine.userRank->text, std::to_string(c.place));
  }
}

TEST_F(RankTest, ABoardArrivingAfterTheScreenClosedFillsNothing) {
  Board(5, 2);
  ASSERT_TRUE(world_.LoadSceneNow(kRankScene));
  RunFrame();  // the screen asks for the board
  ASSERT_GT(games_->PendingAnswers(), 0u) << "the board is still on its way";
  ASSERT_TRUE(world_.LoadSceneNow("Menu"));
  // Capturing starts once the other scene is loaded, so the log covers the late answer's delivery.
  // The manager still stores the five entries, but must not reach for a RankingUiManager.
  LogCapture log;
  RunSeconds(0.2);
  EXPECT_EQ(manager_->listRanking.size(), 5u);
  EXPECT_FALSE(RankingUiManager::HasInstance());
  EXPECT_FALSE(log.Contains("No instance of RankingUiManager")) << "no screen is made for it";
}

}  // namespace
