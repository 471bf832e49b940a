// zorblux: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "levels/pack_catalog.h"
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
// The number at the end of a level file's name ("level73.json": 73), else 1: it picks the chapter's gates.
std::int32_t LevelFileNumber(const std::string& file) {
  const std::string stem = std::filesystem::path(file).stem().string();
  std::size_t start = stem.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(stem[start - 1])) && stem.size() - start < 6) --start;
  const long n = start < stem.size() ? std::strtol(stem.c_str() + start, nullptr, 10) : 0;
  return n >= 1 ? static_cast<std::int32_t>(n) : 1;
}

void PrintHelp() {
  std::printf(
      "Usage: zorblux [options]\n"
      "  --data-dir DIR   keep the save, log and screenshots in DIR (also ZORBLUX_DATA_DIR)\n"
      "  --fullscreen     start in fullscreen (F11 toggles)\n"
      "  --dev            developer mode: cheats and shortcuts\n"
      "  --level N        open the game screen directly on level N\n"
      "  --level-file F   play the level file F at once (its records go to a scratch key)\n"
      "  --install-pack P install the level pack P (a folder or a .zip) and exit\n"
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
  std::string levelFile, installPack;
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
    } else if (arg == "--level-file" || arg == "--install-pack") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zorblux: %s needs a path\n", arg.c_str());
        return 2;
      }
      (arg == "--level-file" ? levelFile : installPack) = argv[++i];
    } else {
      std::fprintf(stderr, "zorblux: unknown option %s (try --help)\n", arg.c_str());
      return 2;
    }
  }
  Log::OpenFile(AppPaths::DataDir() + "/zorblux.log");
  if (!installPack.empty()) {
    std::string message;
    const bool installed = PackCatalog::Install(installPack, PackCatalog::Folders().front(), message);
    std::fprintf(installed ? stdout : stderr, "zorblux: %s\n", message.c_str());
    return installed ? 0 : 1;
  }
  if (!levelFile.empty()) {
    // A designer's test: the file as it is now, under a scratch key; its number from its name, else 1.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(levelFile, ec)) {
      std::fprintf(stderr, "zorblux: --level-file %s: no such file\n", levelFile.c_str());
      return 2;
    }
    levelFile = std::filesystem::absolute(levelFile, ec).string();
    level = LevelFileNumber(levelFile);
  }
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
  if (!levelFile.empty()) PackCatalog::SelectFile(levelFile);
  if (level > 0) OpenLevel(world, level);
  RunFrames(world, backend);
  SaveWindowSize(AppPaths::DataDir(), backend.Window());
  world.Quit();
  Audio::CloseDevice();  // before the backend quits SDL
  return 0;
}
