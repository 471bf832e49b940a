// zorblux: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// `text` fit for one line of a message: control bytes and bytes that are not UTF-8 escaped as \xNN.
std::string Escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    for (size_t k = 1; k < length; ++k)
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) length = 0;
    if (length == 0 || c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

// One row an option: its name, the value it takes ("" for none), its help, and what it does with the
// value (an error text, or "" when it took it). An option may be given once.
struct Option {
  const char* name;
  const char* value;
  const char* help;
  std::string (*apply)(Choices& choices, const std::string& value);
};

std::string ParseLevel(Choices& c, const std::string& value) {
  char* end = nullptr;
  const long n = value.empty() || value[0] == '+' || value[0] == ' ' ? 0 : std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str() || end == nullptr || *end != '\0' || n < 1 || n > Constants::MAX_LEVEL)
    return "--level " + Escaped(value) + ": no such level (levels are 1 to " + std::to_string(Constants::MAX_LEVEL) + ")";
  c.level = static_cast<std::int32_t>(n);
  return {};
}

const Option kOptions[] = {
    {"--data-dir", "DIR", "keep the save, log and screenshots in DIR (also ZORBLUX_DATA_DIR)",
     [](Choices& c, const std::string& v) {
       c.dataDir = v;
       return std::string();
     }},
    {"--fullscreen", "", "start in fullscreen (F11 toggles)",
     [](Choices& c, const std::string&) {
       c.window.fullscreen = true;
       return std::string();
     }},
    {"--dev", "", "developer mode: cheats and shortcuts",
     [](Choices&, const std::string&) {
       Application::SetDevMode(true);
       return std::string();
     }},
    {"--level", "N", "open the game screen directly on level N", ParseLevel},
    {"--level-file", "FILE", "play the level file FILE at once (its records go to a scratch key)",
     [](Choices& c, const std::string& v) {
       std::error_code ec;
       if (!std::filesystem::is_regular_file(v, ec)) return "--level-file " + Escaped(v) + ": no such file";
       c.levelFile = std::filesystem::absolute(v, ec).string();
       c.level = LevelFileNumber(v);
       return std::string();
     }},
    {"--install-pack", "PATH", "install the level pack PATH (a folder or a .zip) into the data directory, then exit",
     [](Choices& c, const std::string& v) {
       c.installPack = v;
       return std::string();
     }},
    {"--replay", "FILE", "watch a replay file (.zorblux-replay) first; one dropped on the window plays too",
     [](Choices& c, const std::string& v) {
       c.replay = v;
       return std::string();
     }},
    {"--games-service", "URL", "the leaderboard's server (default GAMES_SERVICE_URL; empty: this computer's)",
     [](Choices& c, const std::string& v) {
       c.gamesService = v;
       return std::string();
     }},
    {"--fps", "", "show the frame time overlay (F3 toggles)",
     [](Choices& c, const std::string&) {
       c.fps = true;
       return std::string();
     }},
    {"--verbose", "", "every log line on the terminal too (else only warnings and errors)",
     [](Choices&, const std::string&) {
       Log::SetVerbose(true);
       return std::string();
     }},
};

void PrintHelp() {
  std::printf("Usage: zorblux [options]\n");
  for (const Option& o : kOptions) {
    const std::string left = std::string(o.name) + (*o.value != '\0' ? std::string(" ") + o.value : "");
    std::printf("  %-16s %s\n", left.c_str(), o.help);
  }
  std::printf("  %-16s %s\n  %-16s %s\n", "--help", "this text", "--version", "the version");
}

// Reads argv into `choices`; an exit status when the program should stop (help, version, a mistake).
std::optional<int> ParseCommandLine(int argc, char** argv, Choices& choices) {
  std::vector<bool> seen(std::size(kOptions), false);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    }
    if (arg == "--version") {
      std::printf("zorblux %s\n", AppPaths::Version().c_str());
      return 0;
    }
    size_t index = 0;
    while (index < std::size(kOptions) && arg != kOptions[index].name) ++index;
    if (index == std::size(kOptions)) {
      std::fprintf(stderr, "zorblux: unknown option %s (try --help)\n", Escaped(arg).c_str());
      return 2;
    }
    const Option& option = kOptions[index];
    if (seen[index]) {
      std::fprintf(stderr, "zorblux: %s is given twice\n", option.name);
      return 2;
    }
    seen[index] = true;
    std::string value;
    if (*option.value != '\0') {
      if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::strncmp(argv[i + 1], "--", 2) == 0) {
        std::fprintf(stderr, "zorblux: %s needs %s\n", option.name, option.value);
        return 2;
      }
      value = argv[++i];
    }
    if (const std::string problem = option.apply(choices, value); !problem.empty()) {
      std::fprintf(stderr, "zorblux: %s\n", problem.c_str());
      return 2;
    }
  }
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
  viewer.language = GameSettings::Load().language;  // read now: the watch's stores are its own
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
    return Refuse(1, Escaped(lockProblem) + ": close it first, then start Zorblux again");
  // A folder asked for by name that cannot hold the save is a mistake to say, not a game to lose.
  const auto unusable = [&](const std::string& why) {
    return Refuse(2, "the data directory " + Escaped(*choices.dataDir) + " cannot hold the save (" + why + ")");
  };
  if (choices.dataDir && !lock) return unusable(Escaped(lockProblem));
  std::shared_ptr<PrefsStore> store = PrefsStore::Open(AppPaths::DataDir());
  if (choices.dataDir && store->InMemory()) return unusable("see the lines above");
  PlayerPrefsX::UseStore(store);

  Log::OpenFile(AppPaths::DataDir() + "/zorblux.log");
  Log::Debug("Zorblux " + AppPaths::Version() + ", assets " + AppPaths::AssetDir() + ", data " + AppPaths::DataDir());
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
    if (watch) quit = WatchReplay(backend, *watch);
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
