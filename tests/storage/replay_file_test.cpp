// Replay files read back exactly what was written, refuse anything else whole, and are replaced
// whole: a kill while one is written leaves the old file or the new one.
#include "storage/replay_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A valid replay that the tests copy and then alter. Its two launches, winning claim and two stars
// matter to the refusal cases, several of which become invalid only in combination with them.
ReplayFile Sample() {
  ReplayFile r;
  r.game = "0.1.0";
  r.level = 7;
  r.levelSha256 = std::string(64, 'a');
  r.seed = 18446744073709551615ull;  // the whole range of the random source's seed
  // The first point has a coordinate with many digits, to show that floats survive the trip
  // through text exactly. The second sits on the edge at x = 0 and uses frame 0, the lowest values
  // a launch is expected to keep.
  r.launches = {{{438.0f, 391.123444f}, 37}, {{0.0f, 800.0f}, 0}};
  r.claim = {ReplayFile::Outcome::Win, 4.61999655f, 2};
  return r;
}

class ReplayFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a directory named after itself, so tests do not meet each other's files.
    // Clearing it first removes what an interrupted run may have left.
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("replay_file_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReplayFileTest, ReadsBackExactlyWhatWasWritten) {
  // The pack and the level file name go into separate copies, because a replay naming both is
  // refused.
  ReplayFile withPack = Sample();
  withPack.pack = "first-pack";
  ReplayFile ofAFile = Sample();
  ofAFile.levelFile = "my level \xc3\xa4.json";
  // A loss has to claim 0 stars, and this one also covers a replay with a single launch. Its time
  // is the float nearest to 1/60, another value that short decimal output would change.
  ReplayFile loss = Sample();
  loss.launches.resize(1);
  loss.claim = {ReplayFile::Outcome::Lose, 0.0166666675f, 0};
  for (const ReplayFile& r : {Sample(), withPack, ofAFile, loss}) {
    std::string error;
    const auto text = ReplayFile::Parse(r.ToText(), error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(*text, r);
    const std::string path = (dir_ / "a.zorblux-replay").string();
    // All four replays go to the same path, so from the second one on this also replaces an
    // existing file.
    ASSERT_TRUE(r.Write(path, error)) << error;
    const auto read = ReplayFile::Read(path, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, r);
  }
}

TEST_F(ReplayFileTest, RefusesAnythingElseWhole) {
  const json good = json::parse(Sample().ToText());
  struct Case {
    const char* name;
    std::function<void(json&)> change;
  };
  // Each case starts from the valid sample and breaks one rule, so the refusal can be put down to
  // that change. Some rely on the sample's values: "a loss with stars" changes only the outcome
  // and leaves the 2 stars, and "three launches" adds one to the two already there.
  const Case cases[] = {
      {"a newer format", [](json& j) { j["format"] = 2; }},
      {"an unknown key", [](json& j) { j["bonus"] = 100; }},
      {"no claim", [](json& j) { j.erase("claim"); }},
      {"an unknown level key", [](json& j) { j["level"]["chapter"] = 1; }},
      {"a short hash", [](json& j) { j["level"]["sha256"] = "abc"; }},
      {"an upper-case hash", [](json& j) { j["level"]["sha256"] = std::string(64, 'A'); }},
      {"level 0", [](json& j) { j["level"]["number"] = 0; }},
      {"a pack id with a slash", [](json& j) { j["level"]["pack"] = "../up"; }},
      {"a level file name with a folder", [](json& j) { j["level"]["file"] = "../level1.json"; }},
      {"a level file name with a newline", [](json& j) { j["level"]["file"] = "level1\n.json"; }},
      {"an empty level file name", [](json& j) { j["level"]["file"] = ""; }},
      {"a pack and a level file", [](json& j) { j["level"]["pack"] = "p"; j["level"]["file"] = "level1.json"; }},
      {"a negative seed", [](json& j) { j["seed"] = -1; }},
      {"no launch", [](json& j) { j["launches"] = json::array(); }},
      {"three launches", [](json& j) { j["launches"].push_back(j["launches"][0]); }},
      {"a release off the canvas", [](json& j) { j["launches"][0]["release"][0] = 451; }},
      {"a release of three numbers", [](json& j) { j["launches"][0]["release"].push_back(1); }},
      {"a press too late", [](json& j) { j["launches"][0]["frame"] = ReplayFile::kMaxFrame + 1; }},
      {"a fractional frame", [](json& j) { j["launches"][0]["frame"] = 1.5; }},
      {"a win without stars", [](json& j) { j["claim"]["stars"] = 0; }},
      {"a loss with stars", [](json& j) { j["claim"]["outcome"] = "lose"; }},
      {"four stars", [](json& j) { j["claim"]["stars"] = 4; }},
      {"a timeout", [](json& j) { j["claim"]["outcome"] = "timeout"; }},
      {"a time past the flight's bound", [](json& j) { j["claim"]["time"] = 121.0; }},
      {"a negative time", [](json& j) { j["claim"]["time"] = -0.5; }},
      {"a game version with a space", [](json& j) { j["game"] = "0.1 beta"; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one case's damage out of the next.
    json j = good;
    c.change(j);
    std::string error;
    EXPECT_FALSE(ReplayFile::Parse(j.dump(), error)) << c.name;
    // A refusal must also give a reason, not just an empty result.
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  EXPECT_FALSE(ReplayFile::Parse("[[[[[[1]]]]]]", error));  // deeper than any replay
  // One byte over the size limit.
  EXPECT_FALSE(ReplayFile::Parse(std::string(ReplayFile::kMaxFileBytes + 1, ' '), error));
  EXPECT_FALSE(ReplayFile::Parse("{\"format\":1} // a comment", error));
}

// A level file's name is kept as a replay reads it back: whatever the disk allowed in it.
TEST_F(ReplayFileTest, ALevelFilesNameIsKeptAsAReplayReadsIt) {
  // A tab and a backslash each turn into an underscore, and an empty name becomes "_" because a
  // replay refuses an empty one. In the last case 254 + 2 bytes make 256; a cut after 255 would
  // split the letter, so it is dropped whole and 254 bytes remain.
  const struct {
    std::string name, kept;
  } cases[] = {
      {"level1.json", "level1.json"},
      {"a\tb\\c.json", "a_b_c.json"},
      {"", "_"},
      // Cut at the bound, and never inside a two-byte letter.
      {std::string(254, 'x') + "\xc3\xa4.json", std::string(254, 'x')},
  };
  for (const auto& c : cases) {
    const std::string kept = ReplayFile::LevelFileName(c.name);
    EXPECT_EQ(kept, c.kept) << c.name;
    // The cleaned name must also pass the parser, which refuses folders, newlines and empty names;
    // otherwise a replay could be written that cannot be read back.
    ReplayFile r = Sample();
    r.levelFile = kept;
    std::string error;
    const auto read = ReplayFile::Parse(r.ToText(), error);
    ASSERT_TRUE(read) << c.name << ": " << error;
    EXPECT_EQ(read->levelFile, kept);
  }
}

TEST_F(ReplayFileTest, ReadsRegularFilesOfBoundedSizeOnly) {
  // Nobody ever opens this FIFO for writing, so an ordinary blocking open for reading would hang
  // the test.
  const std::string fifo = (dir_ / "fifo.zorblux-replay").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (dir_ / "big.zorblux-replay").string();
  // The temporary stream closes at the end of this statement, so the file has its full size before
  // it is read.
  std::ofstream(big) << std::string(ReplayFile::kMaxFileBytes + 1, ' ');
  for (const std::string& path : {fifo, big, dir_.string(), (dir_ / "none").string()}) {
    std::string error;
    EXPECT_FALSE(ReplayFile::Read(path, error)) << path;  // and a FIFO does not block the read
    EXPECT_FALSE(error.empty()) << path;
  }
}

// A writer replaced over and over is killed at unforeseen moments: what is left at the path is always
// one whole file, the old one or the new one.
TEST_F(ReplayFileTest, AKillWhileReplacingLeavesTheOldOrTheNewFile) {
  const std::string path = (dir_ / "level-7-best.zorblux-replay").string();
  // The two replays differ in time and in number of launches, so a file mixed from both would
  // equal neither.
  ReplayFile a = Sample(), b = Sample();
  b.claim.time = 3.5f;
  b.launches.resize(1);
  std::string error;
  // A whole file is in place before the first fork, so even a child killed before its first write
  // leaves something valid to read.
  ASSERT_TRUE(a.Write(path, error)) << error;
  // The delay before the kill grows from 200 to 8750 microseconds over the 20 rounds, to hit
  // different points of the write. Each round starts from whatever file the last one left.
  for (int round = 0; round < 20; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string e;
      // The child never leaves this loop, so it cannot run the rest of the test as a second copy.
      // It begins with b, which differs from the file first written.
      for (int i = 0;; ++i) (i % 2 == 0 ? b : a).Write(path, e);
    }
    ::usleep(static_cast<useconds_t>(200 + round * 450));
    ::kill(child, SIGKILL);
    // Waiting reaps the child and makes sure it has ended before the file is read, so nothing can
    // replace the file during the check.
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto left = ReplayFile::Read(path, error);
    ASSERT_TRUE(left) << "round " << round << ": " << error;
    EXPECT_TRUE(*left == a || *left == b) << "round " << round;
  }
}

}  // namespace
