// A long headless session in one process: 10,000 whole attempts over the shipped levels (wins with the
// stored solutions, losses and timeouts with fixed shots), through the real store, analytics client and
// games service in a scratch data directory. Resident memory and the thread count must stay flat:
// the last thousand attempts may not need more than the first thousand did (plus a small allowance for
// the allocator). ZORBLUX_SOAK_ATTEMPTS changes the count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/store/app_paths.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "sim/headless_play.h"
#include "storage/player_prefs_x.h"

namespace {

namespace fs = std::filesystem;

struct Usage {
  long residentKb = 0;
  long virtualKb = 0;  // an unjoined thread keeps its 8 MB stack mapped
  int threads = 0;
};

Usage Measure() {
  Usage u;
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) u.residentKb = std::atol(line.c_str() + 6);
    if (line.rfind("VmSize:", 0) == 0) u.virtualKb = std::atol(line.c_str() + 7);
    if (line.rfind("Threads:", 0) == 0) u.threads = std::atoi(line.c_str() + 8);
  }
  return u;
}

struct Plan {
  std::int32_t level;
  Vec2 release;
  std::int32_t waitFrames;
  std::uint64_t seed;
};

// Every shipped level with its stored winning shot, and two fixed shots that mostly lose or time out.
std::vector<Plan> Plans() {
  const fs::path levels = fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels";
  nlohmann::json solutions = nlohmann::json::object();
  if (std::ifstream in(levels / "solutions.json"); in) solutions = nlohmann::json::parse(in, nullptr, false);
  std::vector<Plan> plans;
  for (std::int32_t n = 1; fs::exists(levels / ("level" + std::to_string(n) + ".json")); ++n) {
    const std::string key = std::to_string(n);
    if (solutions.is_object() && solutions.contains(key)) {
      const nlohmann::json& s = solutions[key];
      plans.push_back({n, Vec2{s["release"][0].get<float>(), s["release"][1].get<float>()}, s["wait"].get<std::int32_t>(),
                       s["seed"].get<std::uint64_t>()});
    }
    plans.push_back({n, Vec2{2.0f, -2.0f}, 0, 0});
    plans.push_back({n, Vec2{-0.5f, 3.0f}, 0, 1});
  }
  return plans;
}

TEST(AttemptSoakTest, TenThousandAttemptsKeepMemoryAndThreadsFlat) {
  const std::vector<Plan> plans = Plans();
  ASSERT_GT(plans.size(), 24u);
  const char* env = std::getenv("ZORBLUX_SOAK_ATTEMPTS");
  const int attempts = env != nullptr && *env != '\0' ? std::max(2000, std::atoi(env)) : 10000;
  constexpr int kWindow = 1000;

  World command;  // owns the save, as zorblux-sim's command world does
  const std::string dataDir = ::testing::TempDir() + "/soak";
  fs::create_directories(dataDir);
  AppPaths::SetDataDir(dataDir);
  PlayerPrefsX::Reset();
  ASSERT_TRUE(PlayerPrefsX::OpenStore(dataDir));
  OnlineServices::Reset();
  Log::SetEcho(false);

  std::vector<Usage> usage;
  usage.reserve(static_cast<std::size_t>(attempts));
  int wins = 0, failed = 0;
  for (int i = 0; i < attempts; ++i) {
    const Plan& plan = plans[static_cast<std::size_t>(i) % plans.size()];
    HeadlessPlay::Options options;
    options.level = plan.level;
    options.release = plan.release;
    options.waitFrames = plan.waitFrames;
    options.seed = plan.seed;
    options.maxSeconds = 6.0f;
    // The log is kept in memory only while someone captures it: one capture an attempt, as a tool would.
    LogCapture log;
    const HeadlessPlay::Result result = HeadlessPlay::Run(options);
    if (!result.ok && failed++ < 5) ADD_FAILURE() << "attempt " << i << " at level " << plan.level << ": " << result.error;
    wins += result.ok && result.attempt.outcome == HeadlessPlay::Outcome::Win ? 1 : 0;
    usage.push_back(Measure());
  }
  Log::SetEcho(true);
  OnlineServices::Reset();
  PlayerPrefsX::Reset();

  const auto peak = [&](int from) {
    Usage u;
    for (int i = from; i < from + kWindow; ++i) {
      u.residentKb = std::max(u.residentKb, usage[static_cast<std::size_t>(i)].residentKb);
      u.virtualKb = std::max(u.virtualKb, usage[static_cast<std::size_t>(i)].virtualKb);
      u.threads = std::max(u.threads, usage[static_cast<std::size_t>(i)].threads);
    }
    return u;
  };
  const Usage first = peak(0), last = peak(attempts - kWindow);
  std::printf("soak: %d attempts (%d won) over %zu shots; peak resident %ld kB then %ld kB, virtual %ld kB then %ld kB, "
              "threads %d then %d\n",
              attempts, wins, plans.size(), first.residentKb, last.residentKb, first.virtualKb, last.virtualKb,
              first.threads, last.threads);
  EXPECT_GT(wins, attempts / 20);
  EXPECT_LE(last.threads, first.threads);
  // A leak of even 1 kB an attempt would add over 8 MB between the two windows.
  EXPECT_LE(last.residentKb, first.residentKb + 4096);
  EXPECT_LE(last.virtualKb, first.virtualKb + 65536);
}

}  // namespace
