// Every level's stored solution (assets/Levels/solutions.json) is a shot a player can make that wins:
// each is played once through zorblux-sim play, so a level edit or a physics change that loses it
// shows up here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(LevelSolutionsTest, EveryStoredShotWinsOnTheCanvas) {
  std::ifstream in(fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels" / "solutions.json");
  ASSERT_TRUE(in.good());
  const nlohmann::json solutions = nlohmann::json::parse(in);
  ASSERT_GE(solutions.size(), 24u);

  for (const auto& [level, entry] : solutions.items()) {
    SCOPED_TRACE("level " + level);
    ASSERT_TRUE(fs::exists(fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels" / ("level" + level + ".json")));
    const nlohmann::json& release = entry["release"];
    ASSERT_EQ(release.size(), 2u);
    const std::string args = "play --level " + level + " --release " + release[0].dump() + "," + release[1].dump() +
                             " --wait-frames " + entry["wait"].dump() + " --seed " + entry["seed"].dump();
    const SimResult r = RunSim(args, false);
    ASSERT_EQ(r.status, 0) << args;
    const nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.out;
    EXPECT_EQ(report["clamped"], false) << args;
    EXPECT_EQ(report["outcome"], "win") << args;
    EXPECT_EQ(report["stars"], entry["stars"]) << args;
  }
}

}  // namespace
