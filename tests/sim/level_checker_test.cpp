// zorblux-sim check: each lint on a small broken level, the play gates on a level with one narrow
// window, a lax milestone against a faster win elsewhere, and every shipped level passing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;
// It ends in a slash because callers append relative names such as lint/clean.json directly.
const std::string kFixtures = std::string(ZORBLUX_TEST_FIXTURES) + "/levels/";

class LevelCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / "level_checker";
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Each call overwrites the same solutions.json, so a path from an earlier call then names the
  // new content. The temporary stream is destroyed at the end of its statement, which flushes and
  // closes the file before the checker process opens it.
  std::string Solutions(const nlohmann::json& content) {
    const fs::path path = dir_ / "solutions.json";
    std::ofstream(path) << content.dump();
    return path.string();
  }
  // Stderr is dropped, so the line counts in the tests see stdout alone. The number 5 has to match
  // the "level 5" in the expected messages and the key "5" of a stored solution.
  SimResult Check(const std::string& file, const std::string& solutions) {
    return RunSim("check --file " + kFixtures + file + " --number 5 --solutions " + solutions, false);
  }
  fs::path dir_;
};

TEST_F(LevelCheckerTest, EachLintNamesItsProblemOnOneLine) {
  const std::string none = Solutions(nlohmann::json::object());
  const struct {
    const char* file;
    const char* says;
  } cases[] = {
      {"lint/under-hud.json", "level 5: crystal \"crystal\" (layer 'crystal', object 1) at (304, 24) lies under the HUD's BtnPause at 450x800\n"},
      {"lint/dangling-path.json", "rides path 7, which no path has\n"},
      {"lint/too-few-crystals.json", "needs 3 crystals but holds 1: it cannot be won\n"},
      {"lint/no-milestone.json", "milestone missing"},
      {"lint/reversed-milestone.json", "milestones reversed or equal: 3 stars up to 3.00 s but 2 up to 1.50 s\n"},
      {"lint/ball-inside.json", "the ball starts inside or touching obstacle \"obstacle-square\""},
      {"lint/outside-arena.json", "obstacle \"obstacle-square\" (layer 'obstacle-square', object 2) at (330, 400) reaches outside the arena\n"},
      {"lint/three-portals.json", "3 portals: the pairing is hub-like"},
      {"lint/one-portal.json", "1 portal: a portal sends the ball to its partner and this one has none"},
      {"lint/palette-path.json", "the palette '../missing/zorblux-kinds.tsj' is not found from "},
      // The crystal dragged to a fraction is named (a note: only the missing solution fails it); the
      // turned square's corner lies where its turn put it.
      {"lint/off-pixels.json", "level 5: note: layer 'crystal', object 1 'crystal' at (164.37, 300), 32 x 32 in Tiled is "
                               "not on whole pixels: save the map in Tiled with the project open"},
  };
  const std::string unsolved = "level 5: no stored solution";
  for (const auto& c : cases) {
    const SimResult r = Check(c.file, none);
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.file << "\n" << r.out;
    // The lint, the missing solution, the failing level, the summary: nothing else.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << c.file << "\n" << r.out;
  }
  const SimResult clean = Check("lint/clean.json", none);
  EXPECT_EQ(clean.out.rfind(unsolved, 0), 0u) << clean.out;
  EXPECT_EQ(std::count(clean.out.begin(), clean.out.end(), '\n'), 3) << clean.out;
}

TEST_F(LevelCheckerTest, PlayGatesComeFromTheStoredShot) {
  // Solved by hand once: straight up through the gap wins, a release off the canvas cannot be made.
  const SimResult solved = RunSim("solve --file " + kFixtures + "solve/narrow-gap.json --number 5 --seeds 0", false);
  const nlohmann::json report = nlohmann::json::parse(solved.out, nullptr, false);
  // A failed parse gives a discarded value, which is not an object. Stopping here keeps the
  // lookups below from running on it.
  ASSERT_TRUE(report.is_object()) << solved.out;
  const nlohmann::json best = report["bestWin"];
  const nlohmann::json shot = {{"release", best["release"]}, {"wait", 0}, {"seed", 0}, {"time", best["time"]}, {"stars", 3}};
  // The first text stops at "0." so that it matches a width below one degree, whatever its
  // decimals. The second release has y = -9, past the canvas edge at -5.1. The third lies within
  // 2.87 across and 5.1 down, so it is on the canvas and gets as far as being played.
  const struct {
    nlohmann::json release;
    const char* says;
  } cases[] = {
      {best["release"], "level 5: the winning run around the stored shot is 0."},
      {{0.0, -9.0}, "level 5: the stored release lies off the 450x800 canvas"},
      {{2.0, -3.0}, "level 5: the stored shot does not win (lose)"},
  };
  for (const auto& c : cases) {
    // Only the release is swapped. Wait, seed, time and stars stay those of the winning entry.
    nlohmann::json entry = shot;
    entry["release"] = c.release;
    const SimResult r = Check("solve/narrow-gap.json", Solutions({{"5", entry}}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FAILED level 5\n"), std::string::npos) << r.out;
  }
}

TEST_F(LevelCheckerTest, TheWinningRunGateRisesByChapter) {
  // Straight up through a gap: 36 px for a 32 px ball wins over about 0.57 degrees, 35.4 px over about
  // 0.44, between the gates of chapters 5-6 (0.5) and of the chapters before them.
  const nlohmann::json entry = {{"release", {-0.0127499998, 5.0999999}}, {"wait", 0}, {"seed", 0}, {"time", 0.6}, {"stars", 3}};
  const struct {
    const char* file;
    int number;
    const char* says;  // null: the run passes its gate
  } cases[] = {
      {"solve/narrow-gap.json", 72, nullptr},
      {"solve/narrow-gap.json", 49, nullptr},
      {"solve/gap-under-half-degree.json", 49, " deg, below 0.50"},
      {"solve/gap-under-half-degree.json", 72, " deg, below 0.50"},
      {"solve/gap-under-half-degree.json", 25, " deg, below 0.60"},
      {"solve/gap-under-half-degree.json", 24, " deg, below 1.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as level " + std::to_string(c.number));
    const std::string n = std::to_string(c.number);
    const SimResult r = RunSim("check --file " + kFixtures + c.file + " --number " + n + " --seeds 0 --solutions " +
                                   Solutions({{n, entry}}),
                               false);
    const std::string line = "level " + n + ": the winning run around the stored shot is 0.";
    if (c.says == nullptr) {
      EXPECT_EQ(r.out.find(line), std::string::npos) << r.out;
    } else {
      const std::size_t at = r.out.find(line);
      ASSERT_NE(at, std::string::npos) << r.out;
      const std::string said = r.out.substr(at, r.out.find('\n', at) - at);
      EXPECT_TRUE(said.ends_with(c.says)) << said;
    }
  }
}

TEST_F(LevelCheckerTest, ALaxMilestoneIsRefusedAgainstAFasterWinFarFromTheStoredShot) {
  // The stored shot is a slow drag straight up at the crystal; a full drag there takes a quarter of
  // its time. The stored best time is the slow shot's own, as a search near it would leave it.
  const nlohmann::json entry = {{"release", {0.0, -2.0}}, {"wait", 0}, {"seed", 0}, {"time", 1.7}, {"stars", 3}, {"bestTime", 1.7}};
  const SimResult r = Check("solve/far-fast-win.json", Solutions({{"5", entry}}));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("level 5: the 3-star milestone 2.00 s lies more than 0.29 s above the best time 0.46 s (a win at "
                       "--release "),
            std::string::npos)
      << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << "that problem alone:\n" << r.out;
}

TEST_F(LevelCheckerTest, ASeamTheStoredShotBouncesAtIsNamed) {
  // Two bars edge to edge; the stored shot meets the bottom face where they meet. Parted by a
  // twentieth of a unit, the same shot raises nothing about a seam.
  const nlohmann::json entry = {{"release", {0.35, 0.0}}, {"wait", 0}, {"seed", 0}, {"time", 0.54}, {"stars", 3}};
  const SimResult r = Check("lint/seam.json", Solutions({{"5", entry}}));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("level 5: obstacle \"obstacle-rect\" (layer 'obstacle-rect', object 2) at (144, 200) and obstacle "
                       "\"obstacle-rect\" (layer 'obstacle-rect', object 3) at (208, 200) touch, and the stored shot "
                       "bounces at their seam at file (208, "),
            std::string::npos)
      << r.out;
  std::ifstream in(kFixtures + "lint/seam.json");
  nlohmann::json level = nlohmann::json::parse(in);
  for (nlohmann::json& layer : level["layers"])
    if (layer["name"] == "obstacle-rect") layer["objects"][1]["x"] = 211;
  const fs::path parted = dir_ / "parted.json";
  std::ofstream(parted) << level.dump();
  const SimResult apart = RunSim("check --file " + parted.string() + " --number 5 --solutions " +
                                     Solutions({{"5", entry}}), false);
  EXPECT_EQ(apart.out.find("seam"), std::string::npos) << apart.out;
}

TEST_F(LevelCheckerTest, EveryShippedLevelPasses) {
  const SimResult r = RunSim("check --jobs 2", false);
  EXPECT_EQ(r.status, 0) << r.out;
}

// The bonus pack that ships with the game passes as the game's own levels do, against its own
// solutions, and holds its twelve levels.
TEST_F(LevelCheckerTest, TheBonusPackPasses) {
  const SimResult r = RunSim("pack check " + std::string(ZORBLUX_SOURCE_ASSETS) + "/Packs/bonus --jobs 2", false);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("pack 'bonus': Bonus Levels by Zorblux, version 1.0, 12 levels\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("checked 12 levels: 0 failed"), std::string::npos) << r.out;
}

}  // namespace
