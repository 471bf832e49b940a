// zorblux: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "levels/pack_catalog.h"
#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "menus/toast.h"
#include "platform/store/app_paths.h"
#include "platform/ui/fps_display.h"
#include "platform/services/local_ad_network.h"
#include "platform/base/command_options.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/store/data_dir_lock.h"
#include "platform/store/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/backend/sdl_backend.h"
#include "platform/backend/window_settings.h"
#include "platform/core/language.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "services/games_service_install.h"
#include "services/service_start_up.h"
#include "sim/replay_watch.h"
#include "storage/game_settings.h"
#include "storage/player_prefs_x.h"
#include "storage/replay_shelf.h"

namespace {
// What the command line chose.
struct Choices {
  WindowOptions window;
  std::int32_t level = 0;
  bool fps = false;
  std::optional<std::string> dataDir;
  std::optional<std::string> replay;  // a replay file to watch first
  std::string gamesService;           // the leaderboard's server; "" for the setting
  std::optional<std::string> levelFile;    // a level file to play at once, its records under a scratch key
  std::optional<std::string> installPack;  // a level pack to install, then exit
};

// The number at the end of a level file's name ("level73.json": 73), else 1: it picks the chapter's gates.
std::int32_t LevelFileNumber(const std::string& file) {
  const std::string stem = std::filesystem::path(file).stem().string();
  std::size_t start = stem.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(stem[start - 1])) && stem.size() - start < 6) --start;
  const long n = start < stem.size() ? std::strtol(stem.c_str() + start, nullptr, 10) : 0;
  return n >= 1 ? static_cast<std::int32_t>(n) : 1;
}

// Reads argv into `choices`; an exit status when the program should stop (help, version, a mistake).
// An option may be given once.
std::optional<int> ParseCommandLine(int argc, char** argv, Choices& choices) {
  bool dev = false, verbose = false;
  CommandOptions options("zorblux", "try --help", "");
  options.Text("--data-dir", choices.dataDir)
      .Describe("DIR", "keep the save, log and screenshots in DIR (also ZORBLUX_DATA_DIR)");
  options.Flag("--fullscreen", choices.window.fullscreen).Describe("", "start in fullscreen (F11 toggles)");
  options.Flag("--dev", dev).Describe("", "developer mode: cheats and shortcuts");
  options
      .Custom("--level", true,
              [&choices](const std::string& value) {
                char* end = nullptr;
                const long n = value[0] == '+' || value[0] == ' ' ? 0 : std::strtol(value.c_str(), &end, 10);
                if (end == value.c_str() || end == nullptr || *end != '\0' || n < 1 || n > Constants::MAX_LEVEL)
                  return "--level " + CommandOptions::Escape(value) + ": no such level (levels are 1 to " +
                         std::to_string(Constants::MAX_LEVEL) + ")";
                choices.level = static_cast<std::int32_t>(n);
                return std::string();
              })
      .Describe("N", "open the game screen directly on level N");
  options
      .Custom("--level-file", true,
              [&choices](const std::string& value) {
                std::error_code ec;
                if (!std::filesystem::is_regular_file(value, ec))
                  return "--level-file " + CommandOptions::Escape(value) + ": no such file";
                choices.levelFile = std::filesystem::absolute(value, ec).string();
                choices.level = LevelFileNumber(value);
                return std::string();
              })
      .Describe("FILE", "play the level file FILE at once (its records go to a scratch key)");
  options.Text("--install-pack", choices.installPack)
      .Describe("PATH", "install the level pack PATH (a folder or a .zip) into the data directory, then exit");
  options.Text("--replay", choices.replay)
      .Describe("FILE", "watch a replay file (.zorblux-replay) first; one dropped on the window plays too");
  options.Text("--games-service", choices.gamesService)
      .Describe("URL", "the leaderboard's server (default GAMES_SERVICE_URL; empty: this computer's)");
  options.Flag("--fps", choices.fps).Describe("", "show the frame time overlay (F3 toggles)");
  options.Flag("--verbose", verbose).Describe("", "every log line on the terminal too (else only warnings and errors)");
  options.Exit("--version", [] {
    std::printf("zorblux %s\n", AppPaths::Version().c_str());
    return 0;
  });
  char extra[160];
  std::snprintf(extra, sizeof extra, "  %-16s %s\n  %-16s %s\n", "--help", "this text", "--version", "the version");
  options.Help("Usage: zorblux [options]\n" + options.HelpTable() + extra);
  if (const std::optional<int> exit = options.Parse(argc, argv)) return exit;
  if (dev) Application::SetDevMode(true);
  if (verbose) Log::SetVerbose(true);
  return std::nullopt;
}

// A problem that stops the game before its window: on the terminal and in a message box.
int Refuse(int status, const std::string& text) {
  std::fprintf(stderr, "zorblux: %s\n", text.c_str());
  SdlBackend::ShowError("Zorblux", text);
  return status;
}
// The developer's way in: what the loading screen sets up, then straight to the game screen as level
// select would open it.
void OpenLevel(World& world, std::int32_t level) {
  StartUpServices();
  GameValue::Current().LevelOrder = level;
  GameSession::Current().isRestart = false;
  GameSession::Current().openedByPlayer = true;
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
std::optional<std::string> RunGame(SdlBackend& backend, bool fps, std::int32_t level, const std::string& levelFile,
                                   const std::shared_ptr<PrefsStore>& store, const std::string& gamesService) {
  World world;
  // The world owns the save's one connection (a replay is watched in a world of its own).
  PlayerPrefsX::UseStore(store);
  ApplyBreakLength();
  InstallGamesService(GamesServiceUrl(gamesService), store);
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
  toast->fullscreenRefused = [&backend] {
    const SdlBackend::CoverRefusals refused = backend.CoverRefused();
    return Toast::FullscreenRefusals{refused.count, refused.width, refused.height};
  };
  toast->saveNotice = [store] {
    return store->KeptAs().empty() ? store->Notice() : TrFormat(PrefsStore::kKeptNotice, {store->KeptAs()});
  };
  if (!levelFile.empty()) PackCatalog::SelectFile(levelFile);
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

// Shows a replay file in the window at 60 frames a second (a level file's on `levelFile`, the one the game was
// started with); true when the player closed the window.
bool WatchReplay(SdlBackend& backend, const std::string& path, const std::string& levelFile,
                 const std::shared_ptr<PrefsStore>& store) {
  ReplayWatch::Viewer viewer;
  viewer.levelFile = levelFile;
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
  viewer.language = GameSettings::LoadFrom(store).language;  // read now: the watch's stores are its own
  Log::Debug("Watching the replay " + path);
  const ReplayWatch::Ending ending = ReplayWatch::Watch(path, {}, viewer);
  if (ending.quit) Application::RequestQuit();
  return ending.quit;
}
}  // namespace

int main(int argc, char** argv) {
  Choices choices;
  if (const auto exit = ParseCommandLine(argc, argv, choices)) return *exit;
  if (choices.dataDir) AppPaths::SetDataDir(*choices.dataDir);
  WindowOptions& window = choices.window;
  std::int32_t level = choices.level;
  const bool fps = choices.fps;
  std::optional<std::string> replay = choices.replay;
  std::string levelFile = choices.levelFile.value_or("");

  // One game per save: a second copy of the game stops here, before it writes anything (its log
  // included), and says who holds the save.
  std::string lockProblem;
  std::unique_ptr<DataDirLock> lock = DataDirLock::Take(AppPaths::DataDir(), "zorblux", lockProblem);
  if (!lock && lockProblem.find(" is in use by ") != std::string::npos)
    return Refuse(1, CommandOptions::Escape(lockProblem) + ": close it first, then start Zorblux again");
  // A folder asked for by name that cannot hold the save is a mistake to say, not a game to lose.
  const auto unusable = [&](const std::string& why) {
    return Refuse(2, "the data directory " + CommandOptions::Escape(*choices.dataDir) + " cannot hold the save (" + why + ")");
  };
  if (choices.dataDir && !lock) return unusable(CommandOptions::Escape(lockProblem));
  std::shared_ptr<PrefsStore> store = PrefsStore::Open(AppPaths::DataDir());
  if (choices.dataDir && store->InMemory()) return unusable("see the lines above");
  PlayerPrefsX::UseStore(store);

  Log::OpenFile(AppPaths::DataDir() + "/zorblux.log");
  Log::Debug("Zorblux " + AppPaths::Version() + ", assets " + AppPaths::AssetDir() + ", data " + AppPaths::DataDir());
  // A write cut short (the game killed) leaves a temporary file beside the replays; with the lock held
  // no write of ours is under way, so any there is left over.
  if (lock) ReplayShelf::RemoveUnfinishedWrites();
  if (choices.installPack) {
    std::string message;
    const bool installed = PackCatalog::Install(*choices.installPack, PackCatalog::Folders().front(), message);
    std::fprintf(installed ? stdout : stderr, "zorblux: %s\n", message.c_str());
    return installed ? 0 : 1;
  }

  // The window opens at the size it had when the game last closed.
  const WindowSize saved = LoadWindowSize(AppPaths::DataDir(), window.width, window.height);
  window.width = saved.width;
  window.height = saved.height;
  window.fullscreen = window.fullscreen || saved.fullscreen;

  window.iconFile = AppPaths::AssetDir() + "/Icons/zorblux.png";
  window.sound = true;  // opened once the first frame is shown; no device: one log line, silent
  SdlBackend backend;
  if (!backend.Open(window)) return 1;
  Application::SetUrlOpener([&backend](const std::string& url) { return backend.OpenURL(url); });
  Application::SetWindowControl({[&backend] { return backend.Fullscreen(); },
                                 [&backend](bool on) { backend.SetFullscreen(on); },
                                 [&backend](int w, int h) { backend.SetWindowSize(w, h); }});

  // A replay dropped on the window ends the session in play: it is watched in a world of its own
  // (its stores in memory), and the game then starts afresh from its menu.
  std::optional<std::string> watch = replay;
  for (bool quit = false; !quit;) {
    if (watch) quit = WatchReplay(backend, *watch, choices.levelFile.value_or(""), store);
    if (!quit)
      watch = RunGame(backend, fps, std::exchange(level, 0), std::exchange(levelFile, std::string()), store,
                      choices.gamesService);
    quit = quit || !watch;
  }
  // A window made the screen's size by hand (no window manager) is fullscreen all the same.
  if (backend.Fullscreen()) {
    const WindowSize windowed = LoadWindowSize(AppPaths::DataDir(), window.width, window.height);
    SaveWindowSize(AppPaths::DataDir(), windowed.width, windowed.height, true);
  } else {
    SaveWindowSize(AppPaths::DataDir(), backend.Window());
  }
  return 0;
}
