// zorblux: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game_setup.h"
#include "platform/app_paths.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/sdl_backend.h"
#include "platform/world.h"

namespace {
void PrintHelp() {
  std::printf(
      "Usage: zorblux [options]\n"
      "  --data-dir DIR   keep the save, log and screenshots in DIR (also ZORBLUX_DATA_DIR)\n"
      "  --fullscreen     start in fullscreen (F11 toggles)\n"
      "  --dev            developer mode: cheats and shortcuts\n"
      "  --help           this text\n"
      "  --version        the version\n");
}
}  // namespace

int main(int argc, char** argv) {
  WindowOptions window;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    } else if (arg == "--version") {
      std::printf("zorblux %s\n", AppPaths::Version().c_str());
      return 0;
    } else if (arg == "--data-dir" && i + 1 < argc) {
      AppPaths::SetDataDir(argv[++i]);
    } else if (arg == "--fullscreen") {
      window.fullscreen = true;
    } else if (arg == "--dev") {
      Application::SetDevMode(true);
    } else {
      std::fprintf(stderr, "zorblux: unknown option %s (try --help)\n", arg.c_str());
      return 2;
    }
  }
  Log::OpenFile(AppPaths::DataDir() + "/zorblux.log");
  Log::Debug("Zorblux " + AppPaths::Version() + ", assets " + AppPaths::AssetDir() + ", data " + AppPaths::DataDir());

  SdlBackend backend;
  if (!backend.Open(window)) return 1;
  Audio::OpenDevice();  // no device: one log line, the game plays silent
  Application::SetUrlOpener([&backend](const std::string& url) { return backend.OpenURL(url); });

  World world;
  RegisterGameComponents();
  RegisterGameScenes(world);
  world.LoadSceneNow(kStartScene);
  RunFrames(world, backend);
  world.Quit();
  Audio::CloseDevice();  // before the backend quits SDL
  return 0;
}
