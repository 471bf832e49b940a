// zorblux: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "menus/toast.h"
#include "platform/store/app_paths.h"
#include "platform/audio/audio.h"
#include "platform/ui/fps_display.h"
#include "platform/services/local_ad_network.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/store/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/backend/sdl_backend.h"
#include "platform/backend/window_settings.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "services/service_start_up.h"
#include "storage/player_prefs_x.h"

namespace {
void PrintHelp() {
  std::printf(
      "Usage: zorblux [options]\n"
      "  --data-dir DIR   keep the save, log and screenshots in DIR (also ZORBLUX_DATA_DIR)\n"
      "  --fullscreen     start in fullscreen (F11 toggles)\n"
      "  --dev            developer mode: cheats and shortcuts\n"
      "  --level N        open the game screen directly on level N\n"
      "  --fps            show the frame time overlay (F3 toggles)\n"
      "  --verbose        every log line on the terminal too (else only warnings and errors)\n"
      "  --help           this text\n"
      "  --version        the version\n");
}
// The developer's way in: what the loading screen sets up, then straight to the game screen as level
// select would open it.
void OpenLevel(World& world, std::int32_t level) {
  StartUpServices();
  GameValue::Current().LevelOrder = level;
  GameSession::Current().isRestart = false;
  world.LoadSceneNow(kGameScene);
}
// The stand-in's rewarded break lasts as the settings say: short, since there is no video to watch.
void ApplyBreakLength() {
  auto* local = dynamic_cast<LocalAdNetwork*>(&OnlineServices::Ads());
  if (local == nullptr) return;
  const std::string text = Constants::Setting("REWARDED_BREAK_SECONDS", "3");
  char* end = nullptr;
  double seconds = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !(seconds >= 1.0 && seconds <= 30.0)) {
    Log::Warning("REWARDED_BREAK_SECONDS \"" + text + "\" is not 1 to 30 seconds; the break lasts 3");
    seconds = 3.0;
  }
  LocalAdSettings settings = local->Settings();
  settings.breakSeconds = seconds;
  local->SetSettings(settings);
}
}  // namespace

int main(int argc, char** argv) {
  WindowOptions window;
  std::int32_t level = 0;
  bool fps = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    } else if (arg == "--version") {
      std::printf("zorblux %s\n", AppPaths::Version().c_str());
      return 0;
    } else if (arg == "--data-dir") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zorblux: --data-dir needs a folder\n");
        return 2;
      }
      AppPaths::SetDataDir(argv[++i]);
    } else if (arg == "--fullscreen") {
      window.fullscreen = true;
    } else if (arg == "--dev") {
      Application::SetDevMode(true);
    } else if (arg == "--fps") {
      fps = true;
    } else if (arg == "--verbose") {
      Log::SetVerbose(true);
    } else if (arg == "--level") {
      // A missing or out-of-range number is the caller's mistake: say so here, not in the log.
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zorblux: --level needs a level number, 1 to %d\n", Constants::MAX_LEVEL);
        return 2;
      }
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || n < 1 || n > Constants::MAX_LEVEL) {
        std::fprintf(stderr, "zorblux: --level %s: no such level (levels are 1 to %d)\n", argv[i],
                     Constants::MAX_LEVEL);
        return 2;
      }
      level = static_cast<std::int32_t>(n);
    } else {
      std::fprintf(stderr, "zorblux: unknown option %s (try --help)\n", arg.c_str());
      return 2;
    }
  }
  Log::OpenFile(AppPaths::DataDir() + "/zorblux.log");
  Log::Debug("Zorblux " + AppPaths::Version() + ", assets " + AppPaths::AssetDir() + ", data " + AppPaths::DataDir());

  // The window opens at the size it had when the game last closed.
  const WindowSize saved = LoadWindowSize(AppPaths::DataDir(), window.width, window.height);
  window.width = saved.width;
  window.height = saved.height;
  window.fullscreen = window.fullscreen || saved.fullscreen;

  window.iconFile = AppPaths::AssetDir() + "/Icons/zorblux.png";
  SdlBackend backend;
  if (!backend.Open(window)) return 1;
  Audio::OpenDevice();  // no device: one log line, the game plays silent
  Application::SetUrlOpener([&backend](const std::string& url) { return backend.OpenURL(url); });

  World world;
  ApplyBreakLength();
  RegisterGameComponents();
  RegisterGameScenes(world);
  world.LoadSceneNow(kStartScene);
  GameObject* overlay = world.CreateGameObject("FPSDisplay");
  world.DontDestroyOnLoad(overlay);
  overlay->AddComponent<FPSDisplay>()->shown = fps;
  auto* toast = overlay->AddComponent<Toast>();
  toast->screenshotPath = [&world]() -> std::string {
    const Renderer* drawing = world.FindSystem<Renderer>();
    return drawing != nullptr ? drawing->LastScreenshot() : std::string();
  };
  toast->saveIsVolatile = [] { return PlayerPrefsX::Store().InMemory(); };
  if (level > 0) OpenLevel(world, level);
  RunFrames(world, backend);
  SaveWindowSize(AppPaths::DataDir(), backend.Window());
  world.Quit();
  Audio::CloseDevice();  // before the backend quits SDL
  return 0;
}
