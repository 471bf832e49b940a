// Fuzzing the level reader and builder: the shipped levels and the fixtures are mutated structurally
// (LevelMutator) and every variant is read into the model and, when accepted, built and its paths
// stepped, as zorblux-sim build does. Nothing may crash, hang or trip a sanitizer; a refused variant
// gets error lines that stay single lines; an accepted one has only finite positions.
//
// The run is fixed in length: ZORBLUX_FUZZ_SECONDS (default 60), or ZORBLUX_FUZZ_ITERATIONS variants
// when that is set and ends first, from seed ZORBLUX_FUZZ_SEED (default 1); the same seed gives the
// same variants in the same order. A variant that crashes
// or hangs is written to ZORBLUX_FUZZ_ARTIFACTS (default ./fuzz-artifacts) as crash-N.json before the
// process dies; kept under tests/fixtures/fuzz/ it is replayed first by every later run.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "fuzz/level_mutator.h"
#include "scenes/game_setup.h"
#include "builder/level_loader.h"
#include "levels/model_level.h"
#include "paths/waypoint.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "round/game_value.h"
#include "playfield/entity.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSteps = 50;             // physics steps of the paths after a build
constexpr unsigned kHangSeconds = 60;  // one variant taking this long is a hang, sanitizers included

long long EnvNumber(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<fs::path> JsonFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// ---- What a dying process leaves behind: the variant it was working on.
// Filled before each variant, so the handlers only call write(2).
std::string g_input;
char g_crashPath[4096] = {};

void KeepInput() {
  const int fd = open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    for (std::size_t done = 0; done < g_input.size();) {
      const ssize_t n = write(fd, g_input.data() + done, g_input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  }
  const char* note = "\nlevel fuzz: the variant that failed is kept as ";
  [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, note, std::strlen(note));
  ignored = write(STDERR_FILENO, g_crashPath, std::strlen(g_crashPath));
  ignored = write(STDERR_FILENO, "\n", 1);
}

void OnFatalSignal(int sig) {
  KeepInput();
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallCrashKeeper() {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) signal(sig, OnFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(KeepInput);
#endif
}

void RemoveCrashKeeper() {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) signal(sig, SIG_DFL);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
}

// ---- One variant, read and built.
struct Outcome {
  bool read = false;
  bool built = false;
  std::string problem;  // a broken invariant; empty when all is well
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Outcome RunVariant(const std::string& text) {
  Outcome outcome;
  LogCapture log;
  {
    World world;
    const std::string fallback(LevelLoader::kFallbackScene);
    if (!world.HasScene(fallback)) world.RegisterScene(fallback, [](World&) {});
    ModelLevel::CurrentLevel().reset();
    GameValue::Current().LevelOrder = 7;
    outcome.read = ModelLevel::LoadLevelText(text, 7, "fuzz");
    if (outcome.read) {
      LevelLoader loader("fuzz");
      outcome.built = loader.Ok() && loader.CreateLevel();
    }
    if (outcome.built) {
      if (GameValue::Current().waypoints)
        for (const Ref<Waypoint>& ref : *GameValue::Current().waypoints)
          if (Waypoint* w = ref.Get()) w->StartTween(false);
      for (int step = 1; step <= kSteps; ++step)
        if (GameValue::Current().waypoints)
          for (const Ref<Waypoint>& ref : *GameValue::Current().waypoints)
            if (Waypoint* w = ref.Get()) w->UpdateWaypoint(0.02f, 0.02f * static_cast<float>(step));
      for (const Ref<Entity>& ref : GameValue::Current().Entities)
        if (const Entity* e = ref.Get(); e != nullptr && !Finite(e->gameObject()->Position()))
          outcome.problem = "an accepted level has an object at a position that is not finite";
    }
  }
  if (!outcome.built && log.ErrorCount() == 0) outcome.problem = "refused without an error line";
  for (const LogLine& line : log.Lines())
    if (line.text.find_first_of("\r\n") != std::string::npos)
      outcome.problem = "a log line holds a line break: " + nlohmann::json(line.text).dump(-1, ' ', false,
                                                                                     nlohmann::json::error_handler_t::replace);
  return outcome;
}

TEST(LevelFuzzTest, MutatedLevelsNeitherCrashNorHangAndAreRefusedOnOneLine) {
  const fs::path fixtures(ZORBLUX_TEST_FIXTURES);
  std::vector<fs::path> seedFiles = JsonFiles(fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels");
  for (const char* dir : {"levels", "loader", "fuzz"})
    for (const fs::path& f : JsonFiles(fixtures / dir)) seedFiles.push_back(f);
  std::vector<std::string> seeds;
  for (const fs::path& f : seedFiles) seeds.push_back(ReadFile(f));
  ASSERT_GT(seeds.size(), 20u);

  const long long iterations = EnvNumber("ZORBLUX_FUZZ_ITERATIONS", std::numeric_limits<long long>::max());
  const long long seconds = EnvNumber("ZORBLUX_FUZZ_SECONDS", 60);
  const auto seed = static_cast<std::uint64_t>(EnvNumber("ZORBLUX_FUZZ_SEED", 1));
  const char* artifactsEnv = std::getenv("ZORBLUX_FUZZ_ARTIFACTS");
  const fs::path artifacts = artifactsEnv != nullptr && *artifactsEnv != '\0' ? fs::path(artifactsEnv) : fs::path("fuzz-artifacts");
  fs::create_directories(artifacts);

  Log::SetEcho(false);
  RegisterGameComponents();
  InstallCrashKeeper();
  LevelMutator mutator(seeds, seed);
  const auto start = std::chrono::steady_clock::now();
  long long ran = 0, read = 0, built = 0, failures = 0;
  // The seeds themselves first: shipped levels and kept crash inputs must pass as they stand.
  for (long long i = -static_cast<long long>(seeds.size()); i < iterations; ++i) {
    if (i >= 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) break;
    g_input = i < 0 ? seeds[static_cast<std::size_t>(i + static_cast<long long>(seeds.size()))] : mutator.Next();
    std::snprintf(g_crashPath, sizeof g_crashPath, "%s/crash-%lld.json", artifacts.string().c_str(), i);
    alarm(kHangSeconds);
    const Outcome outcome = RunVariant(g_input);
    alarm(0);
    ++ran;
    read += outcome.read ? 1 : 0;
    built += outcome.built ? 1 : 0;
    if (!outcome.problem.empty() && failures++ < 10) {
      KeepInput();
      ADD_FAILURE() << "variant " << i << " (seed " << seed << "): " << outcome.problem << "; kept as " << g_crashPath;
    }
  }
  RemoveCrashKeeper();
  Log::SetEcho(true);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("level fuzz: %lld variants in %.1f s (seed %llu): %lld read, %lld built\n", ran, elapsed,
              static_cast<unsigned long long>(seed), read, built);
  // A mutator whose variants were all refused would test nothing but the first check.
  EXPECT_GT(built, ran / 20);
}

}  // namespace
