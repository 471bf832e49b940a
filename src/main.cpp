// zorblux: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
#include "sim/replay_watch.h"
#include "storage/player_prefs_x.h"

namespace {
void PrintHelp() {
  std::printf(
      "Usage: zorblux [options]\n"
      "  --data-dir DIR   keep the save, log and screenshots in DIR (also ZORBLUX_DATA_DIR)\n"
      "  --fullscreen     start in fullscreen (F11 toggles)\n"
      "  --dev            developer mode: cheats and shortcuts\n"
      "  --level N        open the game screen directly on level N\n"
      "  --replay FILE    watch a replay file (.zorblux-replay) first; one dropped on the window plays too\n"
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
// Runs the game until it quits (nothing) or a file is dropped on its window (that file).
std::optional<std::string> RunGame(SdlBackend& backend, bool fps, std::int32_t level) {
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
  std::optional<std::string> dropped;
  while (!dropped && !Application::QuitRequested()) {
    RunFrames(world, backend, 1);
    const std::vector<std::string> files = world.TakeDroppedFiles();
    if (!files.empty()) dropped = files.front();
  }
  world.Quit();
  return dropped;
}

// Shows a replay file in the window at 60 frames a second; true when the player closed the window.
bool WatchReplay(SdlBackend& backend, const std::string& path) {
  ReplayWatch::Viewer viewer;
  viewer.attach = [&backend](World& world) {
    Renderer& drawing = world.System<Renderer>();
    drawing.SetTarget(backend.Renderer());
    drawing.SetDrawOnlyOnChange(false);
  };
  viewer.show = [&backend](World& world) {
    backend.Present(world);
    backend.NextFrame(60);
    bool stale = false;
    ReplayWatch::Input input = ReplayWatch::Input::None;
    for (const InputEvent& e : backend.PollEvents(stale)) {
      if (e.type == InputEventType::Quit) return ReplayWatch::Input::Quit;
      if (e.type == InputEventType::KeyDown || e.type == InputEventType::PointerDown) input = ReplayWatch::Input::Skip;
    }
    return input;
  };
  Log::Debug("Watching the replay " + path);
  const ReplayWatch::Ending ending = ReplayWatch::Watch(path, {}, viewer);
  if (ending.quit) Application::RequestQuit();
  return ending.quit;
}
}  // namespace

int main(int argc, char** argv) {
  WindowOptions window;
  std::int32_t level = 0;
  bool fps = false;
  std::optional<std::string> replay;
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
    } else if (arg == "--replay") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zorblux: --replay needs a replay file\n");
        return 2;
      }
      replay = argv[++i];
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
  Application::SetWindowControl({[&backend] { return backend.Fullscreen(); },
                                 [&backend](bool on) { backend.SetFullscreen(on); },
                                 [&backend](int w, int h) { backend.SetWindowSize(w, h); }});

  // A replay dropped on the window ends the session in play: it is watched in a world of its own
  // (its stores in memory), and the game then starts afresh from its menu.
  std::optional<std::string> watch = replay;
  for (bool quit = false; !quit;) {
    if (watch) quit = WatchReplay(backend, *watch);
    if (!quit) watch = RunGame(backend, fps, std::exchange(level, 0));
    quit = quit || !watch;
  }
  SaveWindowSize(AppPaths::DataDir(), backend.Window());
  Audio::CloseDevice();  // before the backend quits SDL
  return 0;
}
