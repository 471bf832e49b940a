// zorblux-sim run: a scene headless, its log on stdout.
#include <gtest/gtest.h>

#include "sim_runner.h"

// Runs the simulator twice on one data directory: three frames from Start must exit 0 and report
// Splash as the scene, and an unknown scene must exit 1 and name it.
TEST(SimRunTest, RunsTheStartChainAndRefusesUnknownScenes) {
  const std::string dataDir = ::testing::TempDir() + "/sim_run";
  SimResult ok = RunSim("run --scene Start --frames 3 --data-dir " + dataDir);
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("3 frames, scene Splash"), std::string::npos) << ok.out;

  SimResult bad = RunSim("run --scene Nowhere --frames 3 --data-dir " + dataDir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("Nowhere"), std::string::npos) << bad.out;
}
