// The solver on a level with one known narrow window: a crystal straight above the ball behind a gap
// in a wall, no bounce allowed. It finds the window, measures its width, and every worker count finds
// the same.
#include "sim/level_solver.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "sim/shot_space.h"
#include "sim_runner.h"

namespace {

const std::string kGap = std::string(ZORBLUX_TEST_FIXTURES) + "/levels/solve/narrow-gap.json";
constexpr std::int32_t kNumber = 901;

TEST(LevelSolverTest, FindsTheNarrowWindowAndMeasuresIt) {
  SolveOptions options;
  options.model = ModelLevel::ReadLevelFile(kGap, kNumber);
  ASSERT_NE(options.model, nullptr);
  options.level = kNumber;
  options.seeds = 3;
  const SolveReport report = SolveLevel(options);
  ASSERT_TRUE(report.ok) << report.error;
  ASSERT_TRUE(report.bestWin.has_value());
  // The gap leaves the ball a few pixels at 266 file pixels: about half a degree around straight up.
  const DirectionRun run = report.widestWin;
  EXPECT_GT(run.width, 0.3);
  EXPECT_LT(run.width, 1.0);
  EXPECT_NEAR(report.bestWin->direction, 90.0, 0.1);
  EXPECT_NEAR(ShotSpace::AngleDiff(run.to, run.from) + 0.01, run.width, 1e-6);
  EXPECT_EQ(report.bestWin->result.stars, 3);
  EXPECT_DOUBLE_EQ(report.bestWin->seedShare, 1.0);
  EXPECT_FALSE(report.warnings.empty()) << "a run below 1 degree fails the first chapters' gate";

  // Checked shot by shot: just inside both ends wins, a little outside loses.
  Vec2 ball;
  float maxSpeed = 0.0f;
  ASSERT_TRUE(LocateBall(kNumber, ball, maxSpeed, options.model));
  const ShotSpace space(ball, maxSpeed);
  AttemptRunner runner(kNumber, 30.0f, options.model);
  const struct {
    double direction;
    bool wins;
  } probes[] = {{run.from + 0.004, true}, {run.to - 0.004, true}, {run.from - 0.05, false}, {run.to + 0.05, false}};
  for (const auto& p : probes) {
    const Vec2 pixel = space.FastestPixel(p.direction);
    EXPECT_EQ(runner.Run({ShotSpace::ToWorld(pixel), 0, 0}).Won(), p.wins) << p.direction;
  }
}

// Five moving levels as they once shipped, whose wins last a few release frames: a search that tried
// three release frames found none on the first and far narrower runs than a denser search on the rest.
TEST(LevelSolverTest, FindsTheWinsOfMovingLevelsThatLastAFewFrames) {
  const struct {
    const char* file;
    double widerThan;  // degrees: the widest winning run is at least this wide
  } cases[] = {{"level64.json", 0.3}, {"level29.json", 2.0}, {"level42.json", 1.0}, {"level32.json", 1.5},
               {"level66.json", 0.3}};
  std::int32_t number = 910;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SolveOptions options;
    options.model = ModelLevel::ReadLevelFile(std::string(ZORBLUX_TEST_FIXTURES) + "/levels/solve/" + c.file, ++number);
    ASSERT_NE(options.model, nullptr);
    options.level = number;
    options.seeds = 2;
    options.jobs = 3;
    const SolveReport report = SolveLevel(options);
    ASSERT_TRUE(report.ok) << report.error;
    ASSERT_TRUE(report.bestWin.has_value());
    EXPECT_TRUE(report.bestWin->result.Won());
    EXPECT_GT(report.widestWin.width, c.widerThan);
    // The printed shot wins when played again.
    AttemptRunner runner(number, 30.0f, options.model);
    EXPECT_TRUE(runner.Run(report.bestWin->shot).Won());
  }
}

TEST(LevelSolverTest, TheCommandPrintsTheSameReportOnAnyNumberOfWorkers) {
  nlohmann::json reports[2];
  int i = 0;
  for (const char* jobs : {"1", "3"}) {
    const SimResult r = RunSim("solve --file " + kGap + " --number 7 --seeds 2 --jobs " + jobs, false);
    ASSERT_EQ(r.status, 0) << r.out;
    reports[i] = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(reports[i].is_object()) << r.out;
    reports[i].erase("seconds");
    reports[i].erase("attempts");  // more workers take bigger batches, which may overshoot a run's end
    ++i;
  }
  EXPECT_EQ(reports[0], reports[1]);
  const nlohmann::json& best = reports[0]["bestWin"];
  EXPECT_EQ(reports[0]["level"], 7);
  EXPECT_EQ(best["stars"], 3);
  // The printed shot replays as a win through play.
  const SimResult replay = RunSim("play " + best["play"].get<std::string>(), false);
  EXPECT_NE(replay.out.find("\"outcome\":\"win\""), std::string::npos) << replay.out;
  EXPECT_GT(reports[0]["widestWin"]["pixels"].get<double>(), 1.0);
  EXPECT_FALSE(reports[0]["warnings"].empty());
}

}  // namespace
