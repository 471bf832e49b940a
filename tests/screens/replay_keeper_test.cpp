// The game's own SAVE REPLAY button and its best-run keeping, in a game scene played headless: the
// file each writes plays again to the attempt's outcome, time and stars, on a moving level pressed
// late, after a revive, and after a loss; a replayed attempt keeps no best run.
#include "screens/replay_keeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/world.h"
#include "platform/store/app_paths.h"
#include "screens/btn_save_replay.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "sim/replay_verify.h"
#include "storage/replay_shelf.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Case {
  const char* name;
  int level;
  Vec2 release;
  int waitFrames;
  std::optional<Vec2> revive;
  bool best;  // a win, so a new record in a fresh store
};

// Level 18's paths move: its stored win is pressed 62 frames after the arming.
const Case kCases[] = {
    {"moving, pressed late", 18, {-0.0254999995f, 2.72849989f}, 62, std::nullopt, true},
    {"revived", 2, {0.0f, 4.0f}, 0, Vec2{2.71574998f, 0.114749998f}, true},
    {"lost", 2, {0.0f, -2.5f}, 9, std::nullopt, false},
};

class ReplayKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / "replay_keeper";
    fs::remove_all(dir_);
    AppPaths::SetDataDir(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReplayKeeperTest, SavedAndBestReplaysReproduceTheAttempt) {
  for (const Case& c : kCases) {
    fs::remove_all(dir_);
    std::string saved;
    HeadlessPlay::Result run;
    {
      const MemoryServices services;
      HeadlessPlay::Options options;
      options.level = c.level;
      options.release = c.release;
      options.waitFrames = c.waitFrames;
      options.revive = c.revive;
      // Pressed as a player would once the result screen is up.
      options.linger = [&saved](World& world) {
        if (BtnSaveReplay* button = world.FindObjectOfType<BtnSaveReplay>()) saved = button->Save();
        return false;
      };
      run = HeadlessPlay::Run(options);
    }
    ASSERT_TRUE(run.ok) << c.name;
    ASSERT_FALSE(saved.empty()) << c.name;
    EXPECT_EQ(fs::path(saved).parent_path(), fs::path(ReplayShelf::Folder())) << c.name;
    const ReplayVerify::Verdict v = ReplayVerify::Verify(Bytes(saved), {});
    EXPECT_TRUE(v.match()) << c.name << ": " << v.detail;
    ASSERT_TRUE(v.replay) << c.name;
    EXPECT_EQ(v.replay->launches.front().frame, c.waitFrames) << c.name;
    EXPECT_EQ(v.replay->launches.size(), c.revive ? 2u : 1u) << c.name;
    EXPECT_EQ(v.replay->claim.time, run.attempt.gameTime) << c.name;

    EXPECT_EQ(ReplayShelf::HasBest(c.level), c.best) << c.name;
    if (c.best) {
      EXPECT_EQ(Bytes(ReplayShelf::BestPath(c.level)), Bytes(saved)) << c.name;
    }
  }
}

TEST_F(ReplayKeeperTest, KeptNamesNeverOverwriteAndTheBestIsOneFileALevel) {
  ReplayFile replay;
  replay.game = "0.1.0";
  replay.level = 7;
  replay.levelSha256 = std::string(64, 'b');
  replay.launches = {{{10.0f, 20.0f}, 0}};
  replay.claim = {ReplayFile::Outcome::Win, 1.0f, 3};
  std::string error;
  const std::time_t when = 1'800'000'000;
  const auto first = ReplayShelf::Keep(replay, when, error);
  const auto second = ReplayShelf::Keep(replay, when, error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_NE(*first, *second);
  EXPECT_EQ(fs::path(*first).filename().string(), ReplayShelf::FileName(7, when));
  EXPECT_EQ(fs::path(*first).filename().string().rfind("level-7-", 0), 0u);
  ASSERT_TRUE(ReplayShelf::KeepBest(replay, error)) << error;
  replay.claim.time = 0.5f;
  ASSERT_TRUE(ReplayShelf::KeepBest(replay, error)) << error;
  const auto best = ReplayFile::Read(ReplayShelf::BestPath(7), error);
  ASSERT_TRUE(best) << error;
  EXPECT_EQ(best->claim.time, 0.5f);
}

}  // namespace
