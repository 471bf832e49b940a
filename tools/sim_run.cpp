// zorblux-sim run: a scene headless for a number of frames, with its log on stdout.
#include <cstdio>

#include "game_setup.h"
#include "platform/app_paths.h"
#include "platform/headless_backend.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"
#include "sim_args.h"
#include "sim_commands.h"

int RunSceneCommand(int argc, char** argv) {
  const std::string scene = ArgValue(argc, argv, "--scene").value_or(kStartScene);
  const auto frames = ParseInteger(ArgValue(argc, argv, "--frames").value_or("60"));
  if (!frames || *frames < 0) {
    std::fprintf(stderr, "zorblux-sim run: --frames needs a whole number\n");
    return 2;
  }
  if (auto dir = ArgValue(argc, argv, "--data-dir")) AppPaths::SetDataDir(*dir);
  if (auto seed = ArgValue(argc, argv, "--seed")) Random::Seed(static_cast<uint64_t>(ParseInteger(*seed).value_or(0)));
  if (HasFlag(argc, argv, "--dev")) Application::SetDevMode(true);

  // The log goes to stdout, line by line, as the game writes it.
  Log::SetEcho(false);
  LogCapture capture;
  World world;
  RegisterGameComponents();
  RegisterGameScenes(world);
  HeadlessBackend backend;
  Application::SetUrlOpener([&backend](const std::string& url) { return backend.OpenURL(url); });
  int status = 0;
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
    for (long long i = 0; i < *frames && !Application::QuitRequested(); ++i) {
      RunFrames(world, backend, 1);
      flush();
    }
    std::printf("-- %llu frames, scene %s, game time %.3f s\n", static_cast<unsigned long long>(backend.Frame()),
                world.ActiveScene().c_str(), world.Clock().time);
  }
  world.Quit();
  flush();
  return status;
}
