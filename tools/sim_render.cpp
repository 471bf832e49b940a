// zorblux-sim render: the game screen of a level drawn headless into a PNG, by SDL's software
// renderer through the same drawing code as the window.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "game_setup.h"
#include "input/input_controller.h"
#include "levels/model_level.h"
#include "platform/app_paths.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/camera.h"
#include "platform/headless_backend.h"
#include "platform/log.h"
#include "platform/online_services.h"
#include "platform/random.h"
#include "platform/render_surface.h"
#include "platform/renderer.h"
#include "platform/world.h"
#include "play/game_controller.h"
#include "play/game_scene.h"
#include "play/game_value.h"
#include "playfield/ball_controller.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"

namespace {

constexpr const char* kUsage =
    "Usage: zorblux-sim render (--level N | --file FILE [--number N] | --scene NAME) --out FILE.png [--frames K]\n"
    "         [--size WxH] [--release X,Y] [--data-dir DIR] [--seed S]\n"
    "  Enters the level as level select does and draws the game screen into a WxH PNG (default\n"
    "  540x960; another shape is letterboxed). Without --release: after K frames (default 150, past the\n"
    "  loading overlay). With --release: waits until a launch is possible, presses on the ball, drags\n"
    "  and releases at world point X,Y, then draws K frames later (default 30). Without --data-dir the\n"
    "  run keeps its saves in a directory of its own, removed afterwards. With --scene NAME another\n"
    "  screen (Menu, Level, Shop, Rank, Splash, Loading...) is reached through the start-up chain and\n"
    "  drawn K frames after it opens (default 60).\n";

constexpr double kReadySeconds = 30.0;  // unscaled time allowed for the overlay and the arming
constexpr long long kMaxFrames = 100000;

int Usage(const std::string& problem) {
  std::fprintf(stderr, "zorblux-sim render: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

InputEvent Pointer(InputEventType type, Vec2 screen) {
  InputEvent e;
  e.type = type;
  e.screen = screen;
  return e;
}

struct Options {
  std::int32_t level = 1;
  int width = 540;
  int height = 960;
  std::optional<long long> frames;
  std::optional<Vec2> release;
  std::string out;
  std::string scene;  // another screen than the game: reached through the start-up chain
};

class Session {
 public:
  explicit Session(const Options& o) : o_(o), surface_(o.width, o.height), backend_(Fit().width, Fit().height) {
    RegisterGameComponents();
    RegisterGameScenes(world_);
    Application::SetUrlOpener([this](const std::string& url) { return backend_.OpenURL(url); });
  }
  ~Session() { world_.Quit(); }

  int Run();

 private:
  CanvasViewport Fit() const { return FitCanvas(o_.width, o_.height); }
  void Frame() { RunFrames(world_, backend_, 1); }
  static GameController* Controller() { return GameController::HasInstance() ? GameController::Instance() : nullptr; }
  bool Armed() const {
    const GameController* c = Controller();
    const InputController* input = world_.FindObjectOfType<InputController>();
    return c != nullptr && c->CurrentState() == GameState::Begin && input != nullptr &&
           input->launch == InputState::Enable;
  }
  bool Launch(Vec2 target);
  int RunScene();
  bool RunUntilScene(const std::string& scene);

  const Options& o_;
  RenderSurface surface_;
  World world_;
  HeadlessBackend backend_;
};

bool Session::Launch(Vec2 target) {
  const double until = world_.Clock().unscaledTime + kReadySeconds;
  while (!Armed()) {
    if (world_.Clock().unscaledTime >= until || world_.ActiveScene() != kGameScene) return false;
    Frame();
  }
  const BallController* ball = GameValue::Ball.Get();
  const Camera* camera = Camera::Main();
  if (ball == nullptr || camera == nullptr) return false;
  backend_.Queue(Pointer(InputEventType::PointerDown, camera->WorldToScreenPoint(ball->gameObject()->Position().xy())));
  Frame();
  backend_.Queue(Pointer(InputEventType::PointerMove, camera->WorldToScreenPoint(target)));
  Frame();
  backend_.Queue(Pointer(InputEventType::PointerUp, camera->WorldToScreenPoint(target)));
  Frame();
  const GameController* c = Controller();
  return c != nullptr && c->CurrentState() == GameState::Running;
}

bool Session::RunUntilScene(const std::string& scene) {
  const double until = world_.Clock().unscaledTime + kReadySeconds;
  while (world_.ActiveScene() != scene) {
    if (world_.Clock().unscaledTime >= until) return false;
    Frame();
  }
  return true;
}

// Any screen, reached as a player reaches it: the start-up chain to the menu, then the scene by name.
int Session::RunScene() {
  if (!world_.HasScene(o_.scene)) {
    Log::Error("zorblux-sim render: no scene named \"" + o_.scene + "\"");
    return 1;
  }
  const bool early = o_.scene == kStartScene || o_.scene == "Splash" || o_.scene == "Loading";
  if (!world_.LoadSceneNow(early ? o_.scene : std::string(kStartScene))) return 1;
  if (!early && !RunUntilScene("Menu")) {
    Log::Error("zorblux-sim render: the start-up chain did not reach the menu");
    return 1;
  }
  if (!early && o_.scene != "Menu") {
    world_.LoadScene(o_.scene);
    if (!RunUntilScene(o_.scene)) return 1;
  }
  const long long frames = o_.frames.value_or(60);
  for (long long i = 0; i < frames; ++i) Frame();
  if (!surface_.SavePng(o_.out)) return 1;
  std::printf("%s: %dx%d, scene %s, %llu frames\n", o_.out.c_str(), o_.width, o_.height, world_.ActiveScene().c_str(),
              static_cast<unsigned long long>(backend_.Frame()));
  return 0;
}

int Session::Run() {
  if (!surface_.Ok()) return 1;
  world_.System<Renderer>().SetTarget(surface_.Renderer());
  if (!o_.scene.empty() && o_.scene != kGameScene) return RunScene();
  world_.LoadSceneNow(kStartScene);
  // What the loading screen sets up, then the level as level select opens it.
  Audio::SetMasterVolume(0.0f);
  if (FireBaseManager* analytics = FireBaseManager::Instance()) analytics->InitFireBase();
  if (AdManager* ads = AdManager::Instance()) ads->RequestAdsAtStartGame();
  if (DataManager* data = DataManager::Instance()) data->LoadDataAtStartGame();
  if (RankingManager* ranking = RankingManager::Instance()) ranking->InitGameService();
  GameValue::LevelOrder = o_.level;
  GameController::isRestart = false;
  if (!world_.LoadSceneNow(kGameScene)) return 1;
  Frame();
  if (world_.ActiveScene() != kGameScene || GameValue::Ball.Get() == nullptr) {
    Log::Error("zorblux-sim render: level " + std::to_string(o_.level) + " could not be built");
    return 1;
  }
  if (o_.release && !Launch(*o_.release)) std::fprintf(stderr, "zorblux-sim render: the release launched nothing\n");
  const long long frames = o_.frames.value_or(o_.release ? 30 : 150);
  for (long long i = 0; i < frames; ++i) Frame();
  if (!surface_.SavePng(o_.out)) return 1;
  std::printf("%s: %dx%d, level %d, %llu frames\n", o_.out.c_str(), o_.width, o_.height, o_.level,
              static_cast<unsigned long long>(backend_.Frame()));
  return 0;
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  Options options;
  std::optional<std::int32_t> level, number;
  std::optional<std::string> file, dataDir;
  std::optional<std::uint64_t> seed;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (i + 1 >= argc) return Usage(arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--level" || arg == "--number") {
      const auto n = ParseInteger(value);
      if (!n || *n < 1 || *n > 1000000) return Usage(arg + " needs a level number, 1 or more");
      (arg == "--level" ? level : number) = static_cast<std::int32_t>(*n);
    } else if (arg == "--file") {
      file = value;
    } else if (arg == "--scene") {
      options.scene = value;
    } else if (arg == "--frames") {
      const auto n = ParseInteger(value);
      if (!n || *n < 0 || *n > kMaxFrames) return Usage("--frames needs a whole number from 0 to 100000");
      options.frames = *n;
    } else if (arg == "--size") {
      const auto size = ParsePair(value, 'x');
      if (!size || size->x < 16 || size->y < 16 || size->x > 8192 || size->y > 8192 || size->x != std::floor(size->x) ||
          size->y != std::floor(size->y))
        return Usage("--size needs WxH in whole pixels, 16 to 8192 each");
      options.width = static_cast<int>(size->x);
      options.height = static_cast<int>(size->y);
    } else if (arg == "--release") {
      const auto p = ParsePair(value, ',');
      if (!p) return Usage("--release needs a world point X,Y");
      options.release = *p;
    } else if (arg == "--out") {
      options.out = value;
    } else if (arg == "--data-dir") {
      dataDir = value;
    } else if (arg == "--seed") {
      const auto s = ParseInteger(value);
      if (!s) return Usage("--seed needs a whole number");
      seed = static_cast<std::uint64_t>(*s);
    } else {
      return Usage("unknown option " + arg);
    }
  }
  const bool otherScreen = !options.scene.empty() && options.scene != kGameScene;
  if (otherScreen && (level || file || options.release)) return Usage("--scene NAME draws a screen without a level");
  if (!otherScreen && level.has_value() == file.has_value()) return Usage("give either --level N or --file FILE");
  if (number && !file) return Usage("--number goes with --file");
  if (options.out.empty()) return Usage("--out FILE.png is required");

  Log::SetEcho(false);
  LogCapture log;
  ScratchDir scratch;
  if (dataDir) {
    AppPaths::SetDataDir(*dataDir);
  } else if (!scratch.Path().empty()) {
    AppPaths::SetDataDir(scratch.Path());
  }
  Random::Seed(seed.value_or(0));
  int status = 0;
  if (file) {
    if (!number) number = LevelNumberOf(*file);
    if (!number) return Usage("the name of " + *file + " ends in no level number; give --number N");
    if (!LoadLevelFile(*file, *number)) status = 1;
    options.level = *number;
  } else if (level) {
    options.level = *level;
  }
  if (status == 0) {
    Session session(options);
    status = session.Run();
  }
  OnlineServices::Reset();
  PlayerPrefsX::Reset();
  for (const LogLine& line : log.Lines())
    if (line.level == LogLevel::Error) std::fprintf(stderr, "[error] %s\n", line.text.c_str());
  return status;
}
