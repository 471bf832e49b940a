// The board store, on SQLite and on PostgreSQL alike: places and ties, bests that only improve, stars
// that add up once a level, replay files kept byte for byte, a schema that survives a reopen, and two
// stores on one database (two server processes) posting for one player at once.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "board_store.h"
#include "server_test_support.h"

namespace {

using server_test::PostgresCluster;
using server_test::ScratchDir;

// Runs the same checks of the board store against two databases, chosen by the test parameter. The
// fixture prepares a fresh database address and opens one store on it, and its helpers create
// players and post wins with ids that never repeat within a test. Tests that need a second view of
// the data open another store on the same address, either after the first as a restart or beside
// it as a rival.
enum class Backend { Sqlite, Postgres };

class BoardStoreTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Sqlite) {
      url_ = dir_ / "board.sqlite3";
    } else {
      std::string why;
      // A machine where PostgreSQL cannot be started skips these tests instead of failing them.
      // The skip leaves SetUp at once, so no store is opened and the test body does not run.
      if (!cluster_.Start(why)) GTEST_SKIP() << "PostgreSQL: " << why;
      url_ = cluster_.Url("board");
    }
    store_ = OpenBoardStore(url_);
  }

  // A player with a made-up token hash.
  std::string Player(const std::string& name) {
    // The counter keeps ids distinct even for equal names. The hash is built from the id, so a
    // test can rebuild it as "hash-" + id to look the player up.
    const std::string id = "p" + std::to_string(++players_) + name;
    EXPECT_TRUE(store_->CreatePlayer(id, name, "hash-" + id));
    return id;
  }

  // Each call takes a new replay id (r1, r2, ...), so repeated wins on one level are separate runs
  // to the store.
  ScoreStored Win(const std::string& player, int level, int stars, double time) {
    return store_->AddScore({player, level, stars, time, "r" + std::to_string(++replays_), "file"});
  }

  // Members are destroyed in reverse order, so the store goes before the cluster and the directory
  // that hold its database. Keep it declared after them.
  ScratchDir dir_;
  PostgresCluster cluster_;
  std::string url_;
  std::unique_ptr<BoardStore> store_;
  int players_ = 0;
  int replays_ = 0;
};

// Ann's total goes 2, 2, 3, 6: a level counts with its best stars only, so 3 stars after 2 add
// just 1, and the second level adds 3.
TEST_P(BoardStoreTest, StarsAddUpOncePerLevelAndPlacesFollowThem) {
  const std::string ann = Player("Ann"), bob = Player("Bob"), cy = Player("Cy"), dee = Player("Dee");
  EXPECT_EQ(Win(ann, 1, 2, 3.0).totalStars, 2);
  EXPECT_EQ(Win(ann, 1, 1, 2.5).totalStars, 2) << "a faster run with fewer stars keeps the level's best stars";
  EXPECT_EQ(Win(ann, 1, 3, 4.0).totalStars, 3) << "more stars on a level count the difference";
  EXPECT_EQ(Win(ann, 2, 3, 1.0).totalStars, 6);
  EXPECT_EQ(Win(bob, 1, 3, 1.0).totalStars, 3);
  EXPECT_EQ(Win(cy, 1, 3, 1.5).totalStars, 3) << "Cy ties Bob later";
  // Dee has no win: not on the board.

  const std::vector<StarsEntry> top = store_->TopStars(20);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].name, "Ann");
  EXPECT_EQ(top[0].score, 6);
  EXPECT_EQ(top[1].name, "Bob") << "a tie goes to who reached the total first";
  EXPECT_EQ(top[2].name, "Cy");
  for (const StarsEntry& entry : top) {
    const std::optional<StarsEntry> mine = store_->PlayerStars(entry.playerId);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->rank, entry.rank) << entry.name << "'s own place is the board's";
    EXPECT_EQ(mine->score, entry.score);
  }
  EXPECT_FALSE(store_->PlayerStars(dee)) << "no stars, no place";
  EXPECT_EQ(store_->TopStars(2).size(), 2u);

  // Best stars and best time are kept apart. Ann's 3-star run took 4.0 s, yet her row here is the
  // 1-star run of 2.5 s.
  const std::vector<TimeEntry> level1 = store_->TopTimes(1, 20);
  ASSERT_EQ(level1.size(), 3u);
  EXPECT_EQ(level1[0].name, "Bob");
  EXPECT_EQ(level1[1].name, "Cy");
  EXPECT_EQ(level1[2].name, "Ann");
  EXPECT_DOUBLE_EQ(level1[2].time, 2.5) << "a player's best time, not the last or the most starred";
  EXPECT_EQ(level1[2].stars, 1) << "the stars of the run that made the time";
  EXPECT_EQ(store_->PlayerTime(1, ann)->rank, 3);
  EXPECT_FALSE(store_->PlayerTime(2, bob));
  EXPECT_TRUE(store_->TopTimes(5, 20).empty());
}

TEST_P(BoardStoreTest, KeepsPlayersAndReplaysAcrossAReopen) {
  const std::string ann = Player("Ann");
  EXPECT_FALSE(store_->CreatePlayer("other", "Eve", "hash-" + ann)) << "a token hash names one player";
  EXPECT_FALSE(store_->PlayerByTokenHash("nobody"));
  // The length is given because the bytes contain a NUL, where a plain C string would end: 7
  // characters of JSON, then NUL, 0xff and a newline make 10.
  const std::string bytes("{\"a\":1}\0\xff\n", 10);
  ASSERT_FALSE(Win(ann, 3, 2, 2.0).bestTime == false);
  // This run only equals the best time already stored, and its file must still be found under its
  // own id.
  store_->AddScore({ann, 3, 2, 2.0, "exact", bytes});
  EXPECT_TRUE(store_->Rename(ann, "Annie"));
  EXPECT_FALSE(store_->Rename("nobody", "X"));
  const int version = store_->SchemaVersion();
  EXPECT_GE(version, 2);

  // The new store opens before the assignment releases the old one, so for a moment both are
  // connected to the database.
  store_ = OpenBoardStore(url_);  // a restarted server: migrations are not run twice
  EXPECT_EQ(store_->SchemaVersion(), version);
  EXPECT_EQ(store_->PlayerByTokenHash("hash-" + ann)->name, "Annie");
  EXPECT_EQ(store_->ReplayFile("exact"), bytes) << "the replay file comes back byte for byte";
  EXPECT_FALSE(store_->ReplayFile("missing"));
  EXPECT_EQ(store_->TopStars(20).at(0).score, 2);
  EXPECT_TRUE(store_->Healthy());
}

// Four threads share 24 levels without overlap: thread t takes 1 + t, 5 + t and so on, six levels
// each. Every post beats the one before it on its level, with 1, 2, then 3 stars in 9, 8, then 7
// s, so all of them change the same player's total. An update lost between the stores would leave
// less than 3 x 24 = 72.
TEST_P(BoardStoreTest, ConcurrentPostsForOnePlayerAddUp) {
  // Two stores on one database stand for two server processes; with SQLite, one file.
  std::unique_ptr<BoardStore> second = OpenBoardStore(url_);
  const std::string ann = Player("Ann");
  constexpr int kLevels = 24;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&, t] {
      // Even threads post through the first store and odd ones through the second, so the updates
      // also compete across connections and not just within one store.
      BoardStore& store = t % 2 == 0 ? *store_ : *second;
      for (int level = 1 + t; level <= kLevels; level += 4) {
        for (int stars = 1; stars <= 3; ++stars) {
          store.AddScore({ann, level, stars, 10.0 - stars, "t" + std::to_string(level) + "-" + std::to_string(stars),
                          "f"});
        }
      }
    });
  }
  for (std::thread& poster : posters) poster.join();
  EXPECT_EQ(store_->PlayerStars(ann)->score, 3 * kLevels);
  EXPECT_EQ(second->TopStars(1).at(0).score, 3 * kLevels);
}

INSTANTIATE_TEST_SUITE_P(Backends, BoardStoreTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend>& info) {
                           // The name becomes part of the test's full name, where GoogleTest
                           // accepts only letters, digits and underscores.
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
