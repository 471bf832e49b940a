// The solver's in-process attempts give zorblux-sim play's outcome, time and stars for the same shot,
// whatever ran before them in the process.
#include "sim/attempt_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "sim_runner.h"

namespace {

const std::string kGap = std::string(ZORBLUX_TEST_FIXTURES) + "/levels/solve/narrow-gap.json";
const std::string kMoving = std::string(ZORBLUX_TEST_FIXTURES) + "/levels/solve/moving.json";

struct Case {
  const std::string* file;
  Vec2 release;
  std::int32_t wait;
  std::uint64_t seed;
  float maxSeconds;
};

// Straight through the gap and into its wall; on the moving level a crystal riding a line caught
// early and late or missed, the hole, a flight cut short, and a release off the canvas.
const Case kCases[] = {
    {&kGap, {0.0f, 2.0f}, 0, 0, 30.0f},     {&kGap, {1.0f, 0.0f}, 0, 3, 30.0f},
    {&kMoving, {0.0f, 2.0f}, 20, 0, 30.0f}, {&kMoving, {0.0f, 2.0f}, 40, 0, 30.0f},
    {&kMoving, {0.0f, 2.0f}, 60, 1, 30.0f}, {&kMoving, {2.63f, -1.06f}, 0, 0, 30.0f},
    {&kMoving, {0.0f, 2.0f}, 0, 0, 0.3f},   {&kGap, {0.0f, 9.0f}, 0, 0, 30.0f},
};

struct Played {
  std::string outcome;
  float time = 0.0f;
  int stars = 0;
};

Played Play(const Case& c) {
  char args[512];
  std::snprintf(args, sizeof args,
                "play --file %s --number 903 --release %.9g,%.9g --wait-frames %d --seed %llu --max-seconds %g",
                c.file->c_str(), static_cast<double>(c.release.x), static_cast<double>(c.release.y), c.wait,
                static_cast<unsigned long long>(c.seed), static_cast<double>(c.maxSeconds));
  const SimResult r = RunSim(args, false);
  EXPECT_EQ(r.status, 0) << args;
  const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  if (!j.is_object()) return {};
  return {j["outcome"], j["gameTime"].get<float>(), j["stars"]};
}

TEST(AttemptRunnerTest, AgreesWithPlayInAnyOrder) {
  std::vector<Played> played;
  std::set<std::string> outcomes;
  for (const Case& c : kCases) {
    played.push_back(Play(c));
    outcomes.insert(played.back().outcome);
  }
  EXPECT_EQ(outcomes, (std::set<std::string>{"win", "lose", "timeout"}));
  // Forwards, then backwards; each runner plays its shot twice.
  for (const bool reversed : {false, true}) {
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
      const std::size_t i = reversed ? std::size(kCases) - 1 - k : k;
      const Case& c = kCases[i];
      const auto model = ModelLevel::ReadLevelFile(*c.file, 903);
      ASSERT_NE(model, nullptr);
      AttemptRunner runner(903, c.maxSeconds, model);
      for (int again = 0; again < 2; ++again) {
        const ShotResult r = runner.Run({c.release, c.wait, c.seed});
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(HeadlessPlay::OutcomeName(r.outcome), played[i].outcome);
        EXPECT_EQ(r.time, played[i].time);
        EXPECT_EQ(r.stars, played[i].stars);
      }
    }
  }
}

}  // namespace
