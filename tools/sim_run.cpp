// zorblux-sim run: a scene headless for a number of frames, with its log on stdout.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "scenes/game_setup.h"
#include "platform/store/app_paths.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/core/world.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {
// Runs a chosen scene frame by frame on a headless backend and prints the captured log as it
// grows. Options are parsed first. The data directory, the seed and dev mode are then set before
// the world is built and the scene loaded. Each frame's new lines are printed straight after it,
// and a summary follows the last frame.
constexpr long long kMaxFrames = 1000000;
}  // namespace

int RunSceneCommand(int argc, char** argv) {
  std::string scene = kStartScene;
  long long frames = 60;
  std::optional<std::string> dataDir;
  std::optional<std::uint64_t> seed;
  bool dev = false;
  SimOptions options("run", "zorblux-sim run [--scene NAME] [--frames N] [--data-dir DIR] [--seed S] [--dev]");
  options.Text("--scene", scene)
      .Integer("--frames", frames, 0, kMaxFrames)
      .Text("--data-dir", dataDir)
      .Integer("--seed", seed, 0, std::numeric_limits<std::int64_t>::max())
      .Flag("--dev", dev);
  if (const auto exit = options.Parse(argc, argv)) return *exit;
  // Declared ahead of the world and the backend, so it is destroyed after both.
  std::unique_ptr<DataDirLock> lock;
  if (dataDir)
    if (const auto exit = OpenDataDir("run", *dataDir, lock)) return *exit;
  if (seed) Random::Seed(*seed);
  if (dev) Application::SetDevMode(true);

  // The log goes to stdout, line by line, as the game writes it.
  Log::SetEcho(false);
  LogCapture capture;
  World world;
  RegisterGameComponents();
  RegisterGameScenes(world);
  HeadlessBackend backend;
  Application::SetUrlOpener([&backend](const std::string& url) { return backend.OpenURL(url); });
  int status = 0;
  // Index of the next captured line to print. It carries over between calls of flush, so no line
  // appears twice.
  size_t printed = 0;
  auto flush = [&] {
    for (; printed < capture.Lines().size(); ++printed) {
      const LogLine& line = capture.Lines()[printed];
      std::printf("%s%s\n", line.level == LogLevel::Error ? "[error] " : "", line.text.c_str());
    }
  };
  if (!world.LoadSceneNow(scene)) {
    status = 1;
  } else {
    // A quit request is tested before each frame, so fewer than the requested frames may run. With
    // --frames 0 the loop is skipped and the scene's loading lines appear after the summary.
    for (long long i = 0; i < frames && !Application::QuitRequested(); ++i) {
      RunFrames(world, backend, 1);
      flush();
    }
    std::printf("-- %llu frames, scene %s, game time %.3f s\n", static_cast<unsigned long long>(backend.Frame()),
                world.ActiveScene().c_str(), world.Clock().time);
  }
  // Quitting comes before the last flush so that lines logged during shutdown, or by a failed
  // load, are still printed.
  world.Quit();
  flush();
  return status;
}
