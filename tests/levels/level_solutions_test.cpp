// Every shipped level has a known winning shot: plays each recorded release once and expects a win,
// so a level edit or a physics change that makes a level unwinnable shows up here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(LevelSolutionsTest, EveryRecordedShotWins) {
  std::ifstream in(fs::path(ZORBLUX_TEST_FIXTURES) / "level_solutions.json");
  ASSERT_TRUE(in.good());
  const nlohmann::json solutions = nlohmann::json::parse(in);
  ASSERT_GE(solutions.size(), 3u);

  const fs::path root = fs::path(::testing::TempDir()) / "level_solutions";
  for (const auto& [key, release] : solutions.items()) {
    SCOPED_TRACE(key);
    ASSERT_EQ(key.rfind("level", 0), 0u);
    const std::string level = key.substr(5);
    ASSERT_TRUE(fs::exists(fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels" / (key + ".json")));
    ASSERT_EQ(release.size(), 2u);

    // A fresh data dir per level, so no saved progress or skin changes the attempt.
    const fs::path dir = root / key;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string point = release[0].dump() + "," + release[1].dump();
    const SimResult r = RunSim("play --level " + level + " --release " + point + " --seed 1 --data-dir " +
                               dir.string(), false);
    fs::remove_all(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"outcome\":\"win\""), std::string::npos) << r.out;
  }
  fs::remove_all(root);
}

}  // namespace
