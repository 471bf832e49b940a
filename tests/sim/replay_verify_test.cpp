// A replay file made of a headless attempt plays again to the same outcome, time and stars; an edited
// claim, an edited launch and another level are each told apart, and verifying changes nothing the
// process keeps.
#include "sim/replay_verify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "levels/model_level.h"
#include "sim/recorded_attempt.h"
#include "platform/core/world.h"

namespace {

namespace fs = std::filesystem;

const std::string kLevels = std::string(ZORBLUX_TEST_FIXTURES) + "/play-levels";


struct Attempt {
  const char* name;
  int level;  // play-levels/level<N>.json
  Vec2 release;
  std::int32_t waitFrames;
  std::optional<Vec2> revive;
  std::uint64_t seed;
  ReplayFile::Outcome outcome;
  std::size_t launches;
};

// A win; a loss on a level with moving paths, pressed some frames after the arming; a loss revived
// into a win; a loss whose revive loses too.
const Attempt kAttempts[] = {
    {"win", 1, {0.0f, -2.0f}, 0, std::nullopt, 3, ReplayFile::Outcome::Win, 1},
    {"moving, late press", 3, {-1.0f, 2.0f}, 37, std::nullopt, 0, ReplayFile::Outcome::Lose, 1},
    {"revived win", 2, {2.0f, -2.0f}, 0, Vec2{0.25f, 2.0f}, 0, ReplayFile::Outcome::Win, 2},
    {"revived loss", 2, {2.0f, -2.0f}, 0, Vec2{1.5f, -1.0f}, 0, ReplayFile::Outcome::Lose, 2},
};

std::string LevelFile(int level) { return kLevels + "/level" + std::to_string(level) + ".json"; }

// The replay of an attempt played as zorblux-sim play plays it.
ReplayFile Record(const Attempt& a) {
  HeadlessPlay::Options options;
  options.level = a.level;
  options.release = a.release;
  options.waitFrames = a.waitFrames;
  options.revive = a.revive;
  options.seed = a.seed;
  std::string error;
  const std::optional<ReplayFile> replay = recorded_attempt::Record(options, LevelFile(a.level), error);
  EXPECT_TRUE(replay) << a.name << ": " << error;
  return replay.value_or(ReplayFile{});
}

TEST(ReplayVerifyTest, KeptAttemptsReproduceExactly) {
  for (const Attempt& a : kAttempts) {
    const ReplayFile replay = Record(a);
    EXPECT_EQ(replay.claim.outcome, a.outcome) << a.name;
    EXPECT_EQ(replay.launches.size(), a.launches) << a.name;
    EXPECT_EQ(replay.launches.front().frame, a.waitFrames) << a.name;
    const ReplayVerify::Verdict v = ReplayVerify::Verify(replay.ToText(), {kLevels, ""});
    EXPECT_TRUE(v.match()) << a.name << ": " << v.detail;
    ASSERT_TRUE(v.reproduced) << a.name;
    EXPECT_EQ(v.reproduced->outcome, replay.claim.outcome) << a.name;
    EXPECT_EQ(v.reproduced->time, replay.claim.time) << a.name;  // the same float, not a near one
    EXPECT_EQ(v.reproduced->stars, replay.claim.stars) << a.name;
  }
}

TEST(ReplayVerifyTest, EditedClaimsAndLaunchesDoNotReproduce) {
  const ReplayFile win = Record(kAttempts[0]);
  const ReplayFile moving = Record(kAttempts[1]);
  const ReplayFile revived = Record(kAttempts[2]);
  struct Edit {
    const char* name;
    ReplayFile replay;
  };
  std::vector<Edit> edits;
  auto edit = [&](const char* name, const ReplayFile& from, auto change) {
    ReplayFile r = from;
    change(r);
    edits.push_back({name, r});
  };
  edit("a faster time", win, [](ReplayFile& r) { r.claim.time -= 0.1f; });
  edit("one float step faster", win, [](ReplayFile& r) { r.claim.time = std::nextafter(r.claim.time, 0.0f); });
  edit("fewer stars", win, [](ReplayFile& r) { r.claim.stars = 2; });
  edit("a win claimed for a loss", moving, [](ReplayFile& r) { r.claim = {ReplayFile::Outcome::Win, r.claim.time, 3}; });
  edit("the press made earlier", moving, [](ReplayFile& r) { r.launches[0].frame = 13; });
  edit("the revive dropped", revived, [](ReplayFile& r) { r.launches.pop_back(); });
  edit("a revive that never came", win, [](ReplayFile& r) { r.launches.push_back({{225.0f, 100.0f}, 0}); });
  for (const Edit& e : edits) {
    const ReplayVerify::Verdict v = ReplayVerify::Verify(e.replay.ToText(), {kLevels, ""});
    EXPECT_EQ(v.reason, ReplayVerify::Reason::DoesNotReproduce) << e.name << ": " << v.detail;
    EXPECT_FALSE(v.detail.empty()) << e.name;
  }
}

TEST(ReplayVerifyTest, AnotherLevelOrAnUnreadableFileIsRefusedBeforePlay) {
  const ReplayFile win = Record(kAttempts[0]);
  const fs::path dir = fs::path(::testing::TempDir()) / "replay_verify_levels";
  fs::create_directories(dir);
  const std::string changed = (dir / "level1.json").string();
  std::ofstream(changed, std::ios::binary) << recorded_attempt::FileBytes(LevelFile(1)) << "\n";  // one byte more, the same level

  const ReplayVerify::Verdict other = ReplayVerify::Verify(win.ToText(), {dir.string(), ""});
  EXPECT_EQ(other.reason, ReplayVerify::Reason::HashDiffers) << other.detail;
  EXPECT_FALSE(other.reproduced);
  const ReplayVerify::Verdict explicitFile = ReplayVerify::Verify(win.ToText(), {"", changed});
  EXPECT_EQ(explicitFile.reason, ReplayVerify::Reason::HashDiffers);
  EXPECT_TRUE(ReplayVerify::Verify(win.ToText(), {"", LevelFile(1)}).match());

  ReplayFile missing = win;
  missing.level = 70;  // no such fixture
  EXPECT_EQ(ReplayVerify::Verify(missing.ToText(), {kLevels, ""}).reason, ReplayVerify::Reason::Unreadable);
  for (const std::string& text : {std::string("not json"), std::string(), win.ToText().substr(0, 40)})
    EXPECT_EQ(ReplayVerify::Verify(text, {kLevels, ""}).reason, ReplayVerify::Reason::Unreadable) << text;
  fs::remove_all(dir);
}

TEST(ReplayVerifyTest, LeavesTheLevelModelInMemoryAsItWas) {
  const ReplayFile moving = Record(kAttempts[1]);
  World world;  // a game in play in this process: its model is its own
  ASSERT_TRUE(ModelLevel::LoadLevelFile(LevelFile(1), 1));
  const auto before = ModelLevel::CurrentLevel();
  EXPECT_TRUE(ReplayVerify::Verify(moving.ToText(), {kLevels, ""}).match());
  EXPECT_EQ(ModelLevel::CurrentLevel(), before);
}

}  // namespace
