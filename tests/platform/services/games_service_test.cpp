// The games service's stand-in: sign-in, best scores, places, profiles, and its tables living beside
// the preferences in prefs.sqlite3.
#include <gtest/gtest.h>

#include <functional>

#include <optional>
#include <string>
#include <vector>

#include "platform/services/local_games_service.h"
#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "storage/storage_test_support.h"

namespace {
using storage_test::Sql;
using storage_test::SqlValue;
using storage_test::TempDir;

// The test player; the in-memory tests and the recovery test open their service with it, so "me"
// is the id and "Ann" the name they expect back.
const PlayerProfile kMe{"me", "Ann", ""};

// Collects the answers of one service.
struct Answers {
  // An optional keeps "no answer yet" apart from an answer of false. A test that asks twice resets
  // it first, or the old answer would pass for the new one.
  std::optional<bool> signIn, report, scoresOk, ownOk;
  std::vector<ScoreEntry> scores;
  // Empty both before an answer and for a player without a score; ownOk tells the two apart.
  std::optional<ScoreEntry> own;
  std::optional<std::vector<PlayerProfile>> profiles;
};

class LocalGamesServiceTest : public ::testing::Test {
 protected:
  // The service is activated but nobody is signed in, so a test that needs a player calls SignIn
  // itself.
  void SetUp() override {
    service_ = LocalGamesService::OpenInMemory(kMe);
    service_->Activate();
  }
  void SignIn() {
    service_->SignIn([this](bool ok) { a_.signIn = ok; });
    service_->Pump();
  }
  // Queues both requests before a single Pump, which has to deliver both answers. Each call
  // overwrites what the last board left in a_.
  void LoadAll(const std::string& board) {
    service_->LoadScores(board, [this](bool ok, std::vector<ScoreEntry> s) {
      a_.scoresOk = ok;
      a_.scores = std::move(s);
    });
    service_->LoadPlayerScore(board, [this](bool ok, std::optional<ScoreEntry> e) {
      a_.ownOk = ok;
      a_.own = std::move(e);
    });
    service_->Pump();
  }

  std::unique_ptr<LocalGamesService> service_;
  Answers a_;
};

TEST_F(LocalGamesServiceTest, SignInAnswersOnTheNextPumpAndOnlyWhenActiveAndAccepted) {
  // A second service that is never activated, since SetUp has already activated service_.
  auto inactive = LocalGamesService::OpenInMemory(kMe);
  std::optional<bool> answer;
  inactive->SignIn([&](bool ok) { answer = ok; });
  inactive->Pump();
  EXPECT_EQ(answer, false) << "an inactive service signs nobody in";

  service_->SetSignInAnswer(false);
  SignIn();
  EXPECT_EQ(a_.signIn, false);
  EXPECT_FALSE(service_->IsSignedIn());
  EXPECT_EQ(service_->LocalPlayerId(), "");

  service_->SetSignInAnswer(true);
  // Clears the false of the refused attempt; otherwise the check that no answer has come before
  // the pump would fail.
  a_.signIn.reset();
  service_->SignIn([this](bool ok) { a_.signIn = ok; });
  EXPECT_FALSE(a_.signIn.has_value()) << "answers come from the pump, not from the call";
  EXPECT_FALSE(service_->IsSignedIn());
  service_->Pump();
  EXPECT_EQ(a_.signIn, true);
  EXPECT_TRUE(service_->IsSignedIn());
  EXPECT_EQ(service_->LocalPlayerId(), "me");
}

TEST_F(LocalGamesServiceTest, ReportNeedsASignedInPlayerAndKeepsTheBest) {
  service_->ReportScore(10, "board", [this](bool ok) { a_.report = ok; });
  service_->Pump();
  EXPECT_EQ(a_.report, false);

  SignIn();
  // The 7 is answered with true although 10 is already held, so true means the report was
  // accepted, not that it was a new best.
  for (int64_t value : {10, 7, 12}) {
    a_.report.reset();
    service_->ReportScore(value, "board", [this](bool ok) { a_.report = ok; });
    service_->Pump();
    EXPECT_EQ(a_.report, true) << value;
  }
  LoadAll("board");
  ASSERT_EQ(a_.scores.size(), 1u);
  EXPECT_EQ(a_.scores[0], (ScoreEntry{"me", 1, 12}));
  // A board nobody has written to is no failure: both answers are ok, with an empty list and no
  // own score.
  LoadAll("other board");
  EXPECT_EQ(a_.scoresOk, true);
  EXPECT_TRUE(a_.scores.empty());
  EXPECT_EQ(a_.ownOk, true);
  EXPECT_FALSE(a_.own.has_value()) << "no score on that board";
}

TEST_F(LocalGamesServiceTest, TopScoresBestFirstWithSharedPlacesAndTheOwnRankBeyondThem) {
  SignIn();
  // 30 other players with 100, 99, ... 71 stars; two share 90 with a third.
  for (int i = 0; i < 30; ++i) {
    // Counting from 100 gives every id three digits, p100 to p129, so the order of the ids as text
    // is also their order as numbers.
    const std::string id = "p" + std::to_string(100 + i);
    ASSERT_TRUE(service_->PutProfile({id, "Player " + std::to_string(i), ""}));
    ASSERT_TRUE(service_->PutScore("board", id, 100 - i));
  }
  // Ties with p110, which got 100 - 10 = 90. These two are the only holders of 90.
  ASSERT_TRUE(service_->PutScore("board", "p199", 90));  // no profile for this one
  ASSERT_TRUE(service_->PutScore("board", "me", 70));
  LoadAll("board");
  ASSERT_EQ(a_.scoresOk, true);
  // 32 scores are stored in all: the 30 from the loop, p199 and "me".
  ASSERT_EQ(a_.scores.size(), static_cast<size_t>(LocalGamesService::kTopScoreCount));
  EXPECT_EQ(a_.scores[0], (ScoreEntry{"p100", 1, 100}));
  EXPECT_EQ(a_.scores[9], (ScoreEntry{"p109", 10, 91}));
  EXPECT_EQ(a_.scores[10], (ScoreEntry{"p110", 11, 90}));
  EXPECT_EQ(a_.scores[11], (ScoreEntry{"p199", 11, 90})) << "equal scores share a place";
  // A place is one more than the number of strictly higher scores. Above 89 stand the ten scores
  // from 100 to 91 and the two 90s, so p111 is 13th.
  EXPECT_EQ(a_.scores[12], (ScoreEntry{"p111", 13, 89})) << "and the next place skips";
  ASSERT_TRUE(a_.own.has_value());
  // The 30 players of the loop have at least 71 and p199 has 90, so 31 scores beat 70 and the
  // place is 32.
  EXPECT_EQ(*a_.own, (ScoreEntry{"me", 32, 70}));

  // "p199" has a score but no profile and "nobody" has neither, so both drop out. "me" was never
  // put in by this test; its name comes from the kMe given when the service was opened.
  service_->LoadProfiles({"p105", "p199", "nobody", "p100", "me"},
                         [this](std::vector<PlayerProfile> p) { a_.profiles = std::move(p); });
  service_->Pump();
  ASSERT_TRUE(a_.profiles.has_value());
  std::vector<std::string> ids;
  for (const PlayerProfile& p : *a_.profiles) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"p105", "p100", "me"})) << "asked order, missing ones left out";
  EXPECT_EQ(a_.profiles->back().displayName, "Ann");
}

TEST_F(LocalGamesServiceTest, SignedOutPlayerLoadsNoScores) {
  // PutScore works without a sign-in, so the board is not empty and the failed loads below come
  // from the missing player alone.
  ASSERT_TRUE(service_->PutScore("board", "someone", 5));
  LoadAll("board");
  EXPECT_EQ(a_.scoresOk, false);
  EXPECT_EQ(a_.ownOk, false);
  EXPECT_TRUE(a_.scores.empty());
}

// The tables sit in the store's own file, through the store's own connection; ids and names are data.
TEST(LocalGamesServiceFileTest, SharesThePreferencesFileAndSurvivesARestart) {
  // Declared first and therefore destroyed last, after the stores and services that have files
  // open in it.
  TempDir dir;
  const std::string file = dir.File(PrefsStore::kFileName);
  // Both the id and the name carry quotes that would break a statement put together by pasting
  // text. The later checks want the prefs entries still there and the name unchanged.
  const PlayerProfile odd{"x'); DROP TABLE prefs; --", "O'Brien \"the\" best", "avatars/x.png"};
  LogCapture log;
  {
    std::shared_ptr<PrefsStore> store = PrefsStore::Open(dir.Path());
    ASSERT_TRUE(store->SetInt("max-level", 7));
    auto service = LocalGamesService::Open(store, odd);
    EXPECT_FALSE(service->InMemory());
    service->Activate();
    // No callback is given, which SignIn has to accept. The sign-in shows in the ReportScore
    // below, which succeeds only for a signed-in player.
    service->SignIn(nullptr);
    service->Pump();
    std::optional<bool> stored;
    service->ReportScore(42, "zorblux-total-stars", [&](bool ok) { stored = ok; });
    service->Pump();
    EXPECT_EQ(stored, true);
    // Written after the service has used its tables, to show that the store still takes
    // preferences beside them.
    EXPECT_TRUE(store->SetInt("max-chapter", 1));
  }
  EXPECT_EQ(log.ErrorCount(), 0);
  // The block has ended and released the store and the service, so these queries see what really
  // reached the file.
  EXPECT_EQ(SqlValue(file, "SELECT value FROM games_scores WHERE board = 'zorblux-total-stars'"), "42");
  EXPECT_EQ(SqlValue(file, "SELECT display_name FROM games_players"), odd.displayName);

  std::shared_ptr<PrefsStore> store = PrefsStore::Open(dir.Path());
  EXPECT_EQ(store->GetInt("max-level"), 7);
  EXPECT_EQ(store->GetInt("max-chapter"), 1);
  // Nothing is reported in this second run, so the 42 found below can only come from the file.
  auto service = LocalGamesService::Open(store, odd);
  service->Activate();
  service->SignIn(nullptr);
  service->Pump();
  std::vector<ScoreEntry> top;
  // TopScores fills the list during the call and needs no Pump, unlike LoadScores.
  ASSERT_TRUE(service->TopScores("zorblux-total-stars", top));
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0], (ScoreEntry{odd.id, 1, 42}));
  std::vector<PlayerProfile> profiles;
  service->LoadProfiles({odd.id}, [&](std::vector<PlayerProfile> p) { profiles = std::move(p); });
  service->Pump();
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0], odd);
  EXPECT_EQ(log.ErrorCount(), 0);
}

// The store's check and recovery cover the games tables: a damaged index of the scores, or a scores
// table of another layout, has the whole file kept aside and fresh tables made, and the service goes
// on in the file.
TEST(LocalGamesServiceFileTest, TheStoresRecoveryCoversTheGamesTables) {
  struct Case {
    const char* name;
    // Returns whether the damage was really done. The test asserts it, so a healthy file can't
    // slip through as a damaged one.
    std::function<bool(const std::string& file)> damage;
  };
  const Case cases[] = {
      {"a flipped bit in the players' index",
       [](const std::string& file) { return storage_test::CorruptIndexEntry(file, "sqlite_autoindex_games_players_1"); }},
      {"a scores table of another layout",
       [](const std::string& file) {
         // The table keeps its name but has other columns. SQLite sees a sound database here, so
         // only a look at the layout can notice it.
         return Sql(file, "DROP TABLE games_scores; CREATE TABLE games_scores(a, b);");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    {
      std::shared_ptr<PrefsStore> store = PrefsStore::Open(dir.Path());
      auto service = LocalGamesService::Open(store, kMe);
      for (int i = 0; i < 5; ++i) {
        const std::string id = "player-" + std::to_string(i);
        // The first case damages the index of games_players, so that table needs rows; scores
        // alone would leave the index empty.
        ASSERT_TRUE(service->PutProfile({id, "P" + std::to_string(i), ""}));
        ASSERT_TRUE(service->PutScore("board", id, i));
      }
    }
    ASSERT_TRUE(c.damage(file));
    // Read after the damage and before the reopening, because opening moves these bytes to the
    // kept copy.
    const std::string damaged = storage_test::ReadFile(file);
    LogCapture log;
    std::shared_ptr<PrefsStore> store = PrefsStore::Open(dir.Path());
    EXPECT_FALSE(store->InMemory());
    EXPECT_TRUE(log.Contains("kept as " + file + ".damaged-1")) << "one line names the copy";
    EXPECT_NE(store->Notice().find("prefs.sqlite3.damaged-1"), std::string::npos) << "and the screen is told";
    EXPECT_EQ(storage_test::ReadFile(file + ".damaged-1"), damaged) << "kept byte for byte";
    auto service = LocalGamesService::Open(store, kMe);
    EXPECT_TRUE(service->PutScore("board", "me", 3));
    std::vector<ScoreEntry> top;
    ASSERT_TRUE(service->TopScores("board", top));
    // Five scores were stored before the damage. Only the one put in just above is on the board,
    // so nothing was carried over.
    EXPECT_EQ(top.size(), 1u) << "fresh tables";
  }
}

}  // namespace
