// The solver's in-process attempts give zorblux-sim play's outcome, time and stars for the same shot,
// whatever ran before them in the process.
#include "sim/attempt_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim_runner.h"

namespace {

struct Case {
  std::int32_t level;
  Vec2 release;
  std::int32_t wait;
  std::uint64_t seed;
  float maxSeconds;
  const char* what;
};

// A win, a loss by the budget, a hole, a moving level released late and a long flight on it, a
// release off the canvas.
const Case kCases[] = {
    {1, {0.0f, -2.0f}, 0, 3, 30.0f, "win"},
    {2, {2.0f, -2.0f}, 0, 0, 30.0f, "lose"},
    {2, {1.4f, 0.0f}, 0, 1, 30.0f, "lose"},
    {3, {2.84325004f, -0.369749993f}, 41, 0, 30.0f, "win"},
    {3, {0.3f, -2.5f}, 17, 0, 30.0f, "lose"},
    {3, {0.3f, -2.5f}, 0, 0, 5.0f, "timeout"},
    {2, {0.5f, -9.0f}, 0, 0, 30.0f, nullptr},
};

struct Played {
  std::string outcome;
  float time = 0.0f;
  int stars = 0;
};

Played Play(const Case& c) {
  char args[256];
  std::snprintf(args, sizeof args, "play --level %d --release %.9g,%.9g --wait-frames %d --seed %llu --max-seconds %g",
                c.level, static_cast<double>(c.release.x), static_cast<double>(c.release.y), c.wait,
                static_cast<unsigned long long>(c.seed), static_cast<double>(c.maxSeconds));
  const SimResult r = RunSim(args, false);
  EXPECT_EQ(r.status, 0) << args;
  const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  if (!j.is_object()) return {};
  return {j["outcome"], j["gameTime"].get<float>(), j["stars"]};
}

TEST(AttemptRunnerTest, AgreesWithPlayInAnyOrder) {
  std::vector<Played> played;
  for (const Case& c : kCases) {
    played.push_back(Play(c));
    if (c.what != nullptr) {
      EXPECT_EQ(played.back().outcome, c.what) << "level " << c.level;
    }
  }
  // Forwards, then backwards; each runner plays its shot twice.
  for (const bool reversed : {false, true}) {
    std::vector<std::size_t> order(std::size(kCases));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = reversed ? order.size() - 1 - i : i;
    for (const std::size_t i : order) {
      const Case& c = kCases[i];
      AttemptRunner runner(c.level, c.maxSeconds);
      for (int again = 0; again < 2; ++again) {
        const ShotResult r = runner.Run({c.release, c.wait, c.seed});
        SCOPED_TRACE("level " + std::to_string(c.level) + " case " + std::to_string(i));
        EXPECT_EQ(HeadlessPlay::OutcomeName(r.outcome), played[i].outcome);
        EXPECT_EQ(r.time, played[i].time);
        EXPECT_EQ(r.stars, played[i].stars);
      }
    }
  }
}

}  // namespace
