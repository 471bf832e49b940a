// zorblux-sim play --save-replay and zorblux-sim verify as separate processes: the file of a played
// attempt verifies with exit 0, an edited claim exits 1, another level or a damaged file exits 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Playing and verifying both name this file. The tests never write to it: the altered level is a
// copy in the test's own directory.
const std::string kLevel2 = std::string(ZORBLUX_TEST_FIXTURES) + "/play-levels/level2.json";

// Binary mode keeps every byte, which matters because one added byte in a level file must be
// noticed. A file that can't be opened gives an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a directory named after it, cleared before and after. Leftovers of an
// interrupted run can't be mistaken for fresh output, and the --data-dir of the played attempts
// stays inside it.
class SimVerifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("sim_verify_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(SimVerifyTest, ARevivedWinVerifiesAndEditsAreCaught) {
  const std::string kept = Path("revived.zorblux-replay");
  const SimResult play = RunSim("play --file " + kLevel2 + " --release 2,-2 --revive 0.25,2 --data-dir " + Path("data") +
                                    " --save-replay " + kept,
                                false);
  ASSERT_EQ(play.status, 0) << play.out;
  const json report = json::parse(play.out);
  const json replay = json::parse(Read(kept));
  // One launch is the release and the other the shot made after the revive.
  EXPECT_EQ(replay["launches"].size(), 2u);
  EXPECT_EQ(replay["claim"]["outcome"], report["outcome"]);
  EXPECT_EQ(replay["claim"]["time"], report["gameTime"]);
  EXPECT_EQ(replay["claim"]["stars"], report["stars"]);

  const SimResult ok = RunSim("verify " + kept + " --level-file " + kLevel2, false);
  EXPECT_EQ(ok.status, 0) << ok.out;
  // Parsing without exceptions turns bad output into a value that is not an object, so the
  // assertion below can print what the program wrote.
  const json verdict = json::parse(ok.out, nullptr, false);
  ASSERT_TRUE(verdict.is_object()) << ok.out;
  EXPECT_EQ(verdict["claimed"], verdict["reproduced"]);
  EXPECT_EQ(verdict["claimed"]["outcome"], "win");
  EXPECT_EQ(verdict["match"], true);

  // Edited claims exit 1; a level file with one byte more, or a file that is no replay, exit 2.
  const std::string changedLevel = Path("level2.json");
  // The added space leaves the level valid JSON with the same content, so only a check on the
  // bytes can tell it apart. The temporary stream closes at the end of this statement, before the
  // file is used.
  std::ofstream(changedLevel, std::ios::binary) << Read(kLevel2) << ' ';
  struct Case {
    const char* name;
    std::string text;
    std::string level;
    int status;
    const char* reason;
  };
  // Each copy changes a single field of the claim. The stars case relies on this shot earning
  // fewer than three, or the edit would change nothing.
  json faster = replay, moreStars = replay;
  faster["claim"]["time"] = replay["claim"]["time"].get<double>() - 0.5;
  moreStars["claim"]["stars"] = 3;
  // The first two cases are readable replays with a false claim. In the others no fair comparison
  // is possible: the level is different, or the JSON breaks off after 60 characters.
  const Case cases[] = {
      {"time", faster.dump(), kLevel2, 1, "does not reproduce"},
      {"stars", moreStars.dump(), kLevel2, 1, "does not reproduce"},
      {"level", replay.dump(), changedLevel, 2, "hash differs"},
      {"damaged", replay.dump().substr(0, 60), kLevel2, 2, "unreadable"},
  };
  for (const Case& c : cases) {
    const std::string file = Path(std::string(c.name) + ".zorblux-replay");
    std::ofstream(file, std::ios::binary) << c.text;
    const SimResult r = RunSim("verify " + file + " --level-file " + c.level, false);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out;
    // A refusal is reported as JSON too, with match false and a reason, whichever exit status goes
    // with it.
    const json out = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(out.is_object()) << c.name << ": " << r.out;
    EXPECT_EQ(out["match"], false) << c.name;
    EXPECT_EQ(out["reason"], c.reason) << c.name;
  }
}

TEST_F(SimVerifyTest, AnAttemptWithoutAnOutcomeWritesNoReplay) {
  const std::string kept = Path("none.zorblux-replay");
  // This release leads to no outcome, so there is nothing to claim: the run must end with status 1
  // and leave no file behind.
  const SimResult r = RunSim("play --file " + kLevel2 + " --release 0,-3.9 --data-dir " + Path("data") +
                             " --save-replay " + kept);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no replay written"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
