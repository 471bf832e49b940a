// The leaderboard controller: sign-in at start-up and on the Rank screen, the board with names and the
// player's own place, and the star total reported after wins.
#include "services/ranking_manager.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "round/constants.h"
#include "services/services_test_support.h"
#include "storage/player_prefs_x.h"

namespace {

}  // namespace

// Readable failures.
void PrintTo(const PlayerRank& r, std::ostream* os) { *os << "{" << r.rank << ", " << r.playerName << ", " << r.score << "}"; }

namespace {

// A games service that answers as the test scripts it, one frame later, and counts what it was asked.
class ScriptedGamesService : public GamesService {
 public:
  // The reply fields are read when the answer is delivered, not when the call is made. A test that
  // changes them between a call and the next frame also changes the answer to that earlier call.
  bool acceptSignIn = true;
  bool scoresOk = true;
  std::vector<ScoreEntry> scores;
  std::vector<PlayerProfile> profiles;  // answered as they are, whatever ids are asked
  bool reportOk = true;

  bool signedIn = false;
  int signIns = 0, scoreLoads = 0, profileLoads = 0;
  std::vector<int64_t> reports;
  // LoadScores and ReportScore both append here, so comparing the whole vector also shows that no
  // other board call of either kind was made.
  std::vector<std::string> boards;

  void SetDebugLog(bool) override {}
  void Activate() override {}
  void SignIn(std::function<void(bool)> done) override {
    ++signIns;
    Later([this, done] {
      // A refusal never signs out a player who was already in. The flag is set before the callback
      // runs, so code started from the callback already sees IsSignedIn() as true.
      signedIn = signedIn || acceptSignIn;
      done(acceptSignIn);
    });
  }
  bool IsSignedIn() const override { return signedIn; }
  // Score entries with the id "me" are the local player's. Signed out, the id is empty and matches
  // none of the scripted entries.
  std::string LocalPlayerId() const override { return signedIn ? "me" : ""; }
  void LoadScores(const std::string& board, std::function<void(bool, std::vector<ScoreEntry>)> done) override {
    ++scoreLoads;
    boards.push_back(board);
    // A failed load hands over an empty list even when scores are scripted, so nothing from
    // `scores` can reach the board through a failure.
    Later([this, done] { done(scoresOk, scoresOk ? scores : std::vector<ScoreEntry>{}); });
  }
  void LoadPlayerScore(const std::string&, std::function<void(bool, std::optional<ScoreEntry>)> done) override {
    // The single-entry request is answered with a failure, so an own place seen in these tests has
    // to come from the loaded score list.
    Later([done] { done(false, std::nullopt); });
  }
  void LoadProfiles(const std::vector<std::string>&, std::function<void(std::vector<PlayerProfile>)> done) override {
    ++profileLoads;
    Later([this, done] { done(profiles); });
  }
  void ReportScore(int64_t value, const std::string& board, std::function<void(bool)> done) override {
    reports.push_back(value);
    boards.push_back(board);
    Later([this, done] { done(reportOk); });
  }
  bool HasLevelBoards() const override { return false; }
  void LoadLevelTimes(int32_t, std::function<void(bool, std::vector<LevelTime>)> done) override {
    Later([done] { done(false, {}); });
  }
  void LoadReplay(const std::string&, std::function<void(bool, std::string)> done) override {
    Later([done] { done(false, ""); });
  }
  void Pump() override {
    std::deque<std::function<void()>> due;
    // Taking the whole queue out first lets callbacks queue new calls without disturbing the loop.
    // Those calls wait for the next Pump, so a sign-in that leads to a score load and then a
    // profile load needs three pumps.
    due.swap(queue_);
    for (auto& fn : due) fn();
  }

 private:
  void Later(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
  std::deque<std::function<void()>> queue_;
};

// Swaps the in-memory service of the base fixture for the scripted one, so each test decides the
// answers and can count the calls.
class RankingManagerTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    auto scripted = std::make_unique<ScriptedGamesService>();
    // The raw pointer is taken before the move, because OnlineServices owns the service afterwards
    // and the tests still have to script it.
    games = scripted.get();
    OnlineServices::SetGames(std::move(scripted));
    // The base fixture's pointer refers to the service that was just replaced. Cleared, it cannot
    // be mistaken for the installed one.
    games_ = nullptr;
    world_.LoadSceneNow("Loading");
    manager_ = RankingManager::Instance();
  }
  void OpenRank() {
    world_.LoadScene("Rank");
    // LoadScene only asks for the switch, and the frame carries it out. The board must be
    // requested after that, since sign-in outside the Rank screen loads no scores.
    RunFrame();
    manager_->GetTopLeaderboard();  // what the Rank screen does when it starts
  }
  static PlayerProfile Profile(const std::string& id, const std::string& name) { return {id, name, ""}; }

  ScriptedGamesService* games = nullptr;
  Ref<RankingManager> manager_;
};

TEST_F(RankingManagerTest, StartUpSignsInWithoutLoadingTheBoard) {
  LogCapture log;
  manager_->InitGameService();
  // Half a second is 30 frames, far more than the single frame a scripted answer takes, so a score
  // load set off by the sign-in would have shown up in the count.
  RunSeconds(0.5);
  EXPECT_EQ(games->signIns, 1);
  EXPECT_TRUE(games->signedIn);
  EXPECT_EQ(games->scoreLoads, 0) << "not on the Rank screen";
  EXPECT_EQ(log.Count("LOAD LEADERBOARD OK"), 0);
}

TEST_F(RankingManagerTest, OpeningRankSignedOutSignsInOnceAndLoadsOnce) {
  games->scores = {{"a", 1, 50}, {"me", 2, 40}};
  games->profiles = {Profile("a", "Bob"), Profile("me", "Ann")};
  LogCapture log;
  OpenRank();
  RunSeconds(1.0);
  EXPECT_EQ(games->signIns, 1);
  EXPECT_EQ(games->scoreLoads, 1);
  EXPECT_EQ(games->boards, std::vector<std::string>{Constants::ID_LEADERBOARD()});
  EXPECT_EQ(log.Count("LOAD LEADERBOARD OK"), 1);
  // Rank and score come from the score entry and the name from the profile with the same id. The
  // score is kept as text, so 50 becomes "50".
  EXPECT_EQ(manager_->listRanking, (std::vector<PlayerRank>{{1, "Bob", "50"}, {2, "Ann", "40"}}));
  EXPECT_EQ(manager_->myRank, PlayerRank(2, "Ann", "40"));
}

TEST_F(RankingManagerTest, RefusedSignInDoesNothingMore) {
  games->acceptSignIn = false;
  LogCapture log;
  OpenRank();
  RunSeconds(2.0);
  // The two seconds are 120 frames, time enough for a second attempt to be counted if the refusal
  // led to one.
  EXPECT_EQ(games->signIns, 1) << "no retry";
  EXPECT_EQ(games->scoreLoads, 0);
  EXPECT_TRUE(manager_->listRanking.empty());
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(RankingManagerTest, LoadWritesItsLinesAndLeavesOutPlayersWithoutProfile) {
  games->signedIn = true;
  // With b missing from the profiles, the two lists stop lining up after the first entry:
  // scores[1] is b but profiles[1] is "me". Only matching by id gives the right rows, and the
  // ranks keep their gap: 1, 3, 4.
  games->scores = {{"a", 1, 50}, {"b", 2, 40}, {"me", 3, 30}, {"c", 4, 20}};
  games->profiles = {Profile("a", "Bob"), Profile("me", "Ann"), Profile("c", "Cy")};  // none for b
  LogCapture log;
  OpenRank();
  RunSeconds(0.1);
  std::vector<std::string> lines;
  for (const LogLine& line : log.Lines()) lines.push_back(line.text);
  // One line is written for each score entry, b included, so the lines follow the loaded scores
  // and not the rows that end up on the board.
  EXPECT_EQ(lines, (std::vector<std::string>{"LOAD LEADERBOARD OK", "Leaderboard scores: 4", "a: SCORE USER ID",
                                             "b: SCORE USER ID", "me: SCORE USER ID", "c: SCORE USER ID"}));
  EXPECT_EQ(manager_->listRanking,
            (std::vector<PlayerRank>{{1, "Bob", "50"}, {3, "Ann", "30"}, {4, "Cy", "20"}}));
  // The own entry is the player's score entry, not the one at the profile's position (b's 40).
  EXPECT_EQ(manager_->myRank, PlayerRank(3, "Ann", "30"));
}

TEST_F(RankingManagerTest, FailedLoadClearsTheBoardAndKeepsTheOwnEntry) {
  games->signedIn = true;
  games->scores = {{"me", 1, 9}};
  games->profiles = {Profile("me", "Ann")};
  OpenRank();
  RunSeconds(0.1);
  // The board must hold a row first, or finding it empty after the failed load would prove
  // nothing.
  ASSERT_EQ(manager_->listRanking.size(), 1u);

  games->scoresOk = false;
  LogCapture log;
  manager_->GetTopLeaderboard();
  RunSeconds(0.1);
  EXPECT_EQ(log.Count("Error retrieving leaderboardi"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(manager_->listRanking.empty());
  EXPECT_EQ(manager_->myRank, PlayerRank(1, "Ann", "9"));
  // The one profile request belongs to the first load. A failed score load stops before asking for
  // names.
  EXPECT_EQ(games->profileLoads, 1);
}

TEST_F(RankingManagerTest, PlayerOutsideTheLoadedScoresKeepsTheEarlierEntry) {
  games->signedIn = true;
  games->scores = {{"me", 1, 9}, {"a", 2, 8}};
  games->profiles = {Profile("me", "Ann"), Profile("a", "Bob")};
  OpenRank();
  RunSeconds(0.1);
  // The second answer no longer contains "me", so the board is replaced while the own entry has
  // nothing newer to take its place.
  games->scores = {{"b", 1, 30}, {"a", 2, 20}};
  games->profiles = {Profile("b", "Cy"), Profile("a", "Bob")};
  manager_->GetTopLeaderboard();
  RunSeconds(0.1);
  EXPECT_EQ(manager_->listRanking, (std::vector<PlayerRank>{{1, "Cy", "30"}, {2, "Bob", "20"}}));
  EXPECT_EQ(manager_->myRank, PlayerRank(1, "Ann", "9"));
}

TEST_F(RankingManagerTest, OverlappingLoadsFillTheBoardOnce) {
  games->signedIn = true;
  games->scores = {{"a", 1, 5}};
  games->profiles = {Profile("a", "Bob")};
  OpenRank();
  // Both requests sit in the queue together and are answered in the same pump, so two sets of
  // profiles arrive as well. A board that only appended would show Bob twice.
  manager_->GetTopLeaderboard();  // a second load before the first has answered
  RunSeconds(0.1);
  EXPECT_EQ(games->scoreLoads, 2);
  EXPECT_EQ(manager_->listRanking, (std::vector<PlayerRank>{{1, "Bob", "5"}}));
}

TEST_F(RankingManagerTest, ScoreIsReportedOnlyWhileSignedInAndNeverQueued) {
  // The total adds the first component of each stored level: 3 + 1 = 4 at this point, since level
  // 3 has no record yet.
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 3));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-1", {3, 10.5f, 0}));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-2", {1, 40, 0}));
  LogCapture log;
  manager_->PostScore();
  RunSeconds(0.5);
  EXPECT_TRUE(games->reports.empty());
  EXPECT_EQ(log.Lines().size(), 0u);

  manager_->InitGameService();
  RunSeconds(0.1);
  EXPECT_TRUE(games->reports.empty()) << "the earlier total is not sent by itself";
  // Raises the total from 4 to 6 before the next post, so a reported 6 shows that the sum was made
  // afresh and not kept from the signed-out call.
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-3", {2, 30, 0}));
  manager_->PostScore();
  RunFrame();
  EXPECT_EQ(games->reports, std::vector<int64_t>{6});
  EXPECT_EQ(log.Count("Update Score Success"), 1);

  // Only the answer changes. The call itself is still recorded, which is why the list below grows
  // to two while the log gets the failure line.
  games->reportOk = false;
  manager_->PostScore();
  RunSeconds(1.0);
  EXPECT_EQ(log.Count("Update Score Fail"), 1);
  EXPECT_EQ(games->reports.size(), 2u) << "no retry";
}

// The whole road on the local stand-in: sign-in, the reported total in the table, the board from it.
class RankingManagerLocalServiceTest : public services_test::ServicesTest {};

TEST_F(RankingManagerLocalServiceTest, TotalGoesToTheTableAndTheBoardComesBackFromIt) {
  // The rivals score 100, 98, 96 and so on down to 42. All are even, so the player's odd total
  // cannot tie with one of them.
  for (int i = 0; i < 30; ++i) {
    const std::string id = "p" + std::to_string(10 + i);
    ASSERT_TRUE(games_->PutProfile({id, "Player " + std::to_string(i), ""}));
    ASSERT_TRUE(games_->PutScore(Constants::ID_LEADERBOARD(), id, 100 - 2 * i));
  }
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 1));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-1", {3, 12, 0}));

  world_.LoadSceneNow("Loading");
  RankingManager* manager = RankingManager::Instance();
  manager->InitGameService();
  RunFrame();
  ASSERT_TRUE(games_->IsSignedIn());
  // 83 stars: place 10 between 84 and 82.
  for (int level = 2; level <= 27; ++level)
    ASSERT_TRUE(PlayerPrefsX::SetVector3("level-" + std::to_string(level), {3, 12, 0}));
  // Levels 1 to 27 bring 27 * 3 = 81 stars and this one adds 2, which makes the 83.
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-28", {2, 12, 0}));
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 28));
  LogCapture log;
  manager->PostScore();
  RunFrame();
  EXPECT_EQ(log.Count("Update Score Success"), 1);

  world_.LoadScene("Rank");
  RunFrame();
  ASSERT_EQ(RankingManager::Instance(), manager) << "the controller outlives the scenes";
  manager->GetTopLeaderboard();
  RunSeconds(0.1);
  EXPECT_EQ(log.Count("Leaderboard scores: " + std::to_string(LocalGamesService::kTopScoreCount)), 1);
  ASSERT_EQ(manager->listRanking.size(), static_cast<size_t>(LocalGamesService::kTopScoreCount));
  EXPECT_EQ(manager->listRanking[0], PlayerRank(1, "Player 0", "100"));
  // Player 8 holds place 9 with 100 - 16 = 84, so 83 takes place 10 and pushes Player 9, with 82,
  // down to 11.
  EXPECT_EQ(manager->listRanking[9], PlayerRank(10, services_test::kLocalPlayer.displayName, "83"));
  EXPECT_EQ(manager->listRanking[10], PlayerRank(11, "Player 9", "82"));
  EXPECT_EQ(manager->myRank, PlayerRank(10, services_test::kLocalPlayer.displayName, "83"));
}

}  // namespace
