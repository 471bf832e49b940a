// zorblux-sim render: the game screen of a level drawn headless into a PNG, by SDL's software
// renderer through the same drawing code as the window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "input/input_controller.h"
#include "levels/model_level.h"
#include "platform/store/app_paths.h"
#include "platform/audio/audio.h"
#include "platform/backend/backend.h"
#include "platform/core/camera.h"
#include "platform/backend/headless_backend.h"
#include "levels/pack_catalog.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/base/random.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "paths/waypoint.h"
#include "platform/render/line_renderer.h"
#include "playfield/ball_controller.h"
#include "playfield/path_guides.h"
#include "sim/pointer_reach.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "gif_writer.h"
#include "platform/store/json_text.h"
#include "round/time_text.h"
#include "sim/memory_services.h"
#include "sim/replay_verify.h"
#include "sim_args.h"
#include "sim_options.h"
#include "sim_commands.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"

namespace {

// Draws a game screen into a PNG, or a replayed flight into an animated GIF, by stepping a world
// without a window. RunRenderCommand checks the options and either hands a replay to RenderReplay
// or fills Options for a Session. The Session owns surface, world and backend: it loads the scene,
// runs the frames, makes the optional shot and saves the surface. RenderReplay leaves the playing
// to HeadlessPlay and gathers its pictures in a per-frame hook. Both paths choose the data
// directory before any world exists, and the level before its scene is loaded.
constexpr const char* kUsage =
    "Usage: zorblux-sim render (--level N | --file FILE [--number N] | --scene NAME) --out FILE.png [--frames K]\n"
    "         [--size WxH] [--release X,Y [--wait-frames W]] [--paths] [--pack ID] [--data-dir DIR] [--seed S]\n"
    "  --pack ID: level N (or level select, --scene Level) of the installed pack ID.\n"
    "  Enters the level as level select does and draws the game screen into a WxH PNG (default\n"
    "  540x960; another shape is letterboxed). Without --release: after K frames (default 150, past the\n"
    "  loading overlay). With --release: waits until a launch is possible and W frames more (default 0:\n"
    "  a stored solution's \"wait\"), presses on the ball, drags\n"
    "  and releases at world point X,Y, then draws K frames later (default 30). Without --data-dir the\n"
    "  run keeps its saves in a directory of its own, removed afterwards. With --scene NAME another\n"
    "  screen (Menu, Level, Shop, Rank, Splash, Loading...) is reached through the start-up chain and\n"
    "  drawn K frames after it opens (default 60). A release off the canvas of the default 450x800\n"
    "  window is made on its edge, as the game does, and the output says so. --paths draws each\n"
    "  moving path as a guide: a line's two ends, a circle's box and the orbit of what it carries.\n"
    "\n"
    "zorblux-sim render --replay FILE --out FILE.gif [--size WxH] [--level-file F | --levels DIR | --pack PACK]\n"
    "  Plays a replay file again as `zorblux-sim verify` does (its level file must be the one it was made\n"
    "  on) and draws the whole flight as an animated GIF (default 360x640): every third frame at 20 a\n"
    "  second, each launch's flight and half a second after it, then the result screen with the level\n"
    "  and the result written on it. Prints one JSON line: the file, its bytes and frames, what the\n"
    "  replay did and whether that is its claim. A replay of a level pack's level plays on the pack\n"
    "  PACK (a folder or a .zip). Exit 2 when the replay or its level is refused.\n";

constexpr double kReadySeconds = 30.0;  // unscaled time allowed for the overlay and the arming
// Bounds --frames and --wait-frames alike, which keeps the latter within its int.
constexpr long long kMaxFrames = 100000;

constexpr const char* kSynopsis =
    "zorblux-sim render (--level N | --file FILE [--number N] | --scene NAME) --out FILE.png [options]\n"
    "       zorblux-sim render --replay FILE --out FILE.gif [--size WxH] [--level-file F | --levels DIR | --pack PACK]";
constexpr Color kGuide{1.0f, 0.9f, 0.2f, 0.9f};
constexpr float kGuideWidth = 0.04f;  // world units
constexpr int kGuideOrder = 1000;     // over everything in the world

// Takes screen coordinates; a world point has to go through the camera first, as Launch does.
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
  // Left unset, the default depends on the run: 150 frames for a level, 30 after a release, 60 for
  // another screen.
  std::optional<long long> frames;
  // World point, already moved onto the canvas edge by RunRenderCommand if it lay outside.
  std::optional<Vec2> release;
  int waitFrames = 0;  // frames after the launch is possible, before the press (a stored shot's "wait")
  bool paths = false;
  std::string out;
  LevelSource source;  // the game's own levels, or an installed pack's (--pack)
  std::string scene;  // another screen than the game: reached through the start-up chain
  std::shared_ptr<const LevelData> model;  // the level file's, else null: the shipped level
};

// One run of one screen. It keeps a reference to the Options, so these must outlive it, and Run is
// meant for a single call after construction.
class Session {
 public:
  // Fit() reads o_, so o_ has to stay declared ahead of backend_. The surface has the full picture
  // size, the backend only the fitted canvas; the two differ when the picture is letterboxed.
  explicit Session(const Options& o) : o_(o), surface_(o.width, o.height), backend_(Fit().width, Fit().height) {
    RegisterGameComponents();
    RegisterGameScenes(world_);
    GameSession::Of(world_).round.values.Source = o.source;
    Application::SetUrlOpener([this](const std::string& url) { return backend_.OpenURL(url); });
  }
  // Quit runs in the destructor's body, while surface and backend still exist for whatever the
  // world does on its way out.
  ~Session() { world_.Quit(); }

  int Run();

 private:
  CanvasViewport Fit() const { return FitCanvas(o_.width, o_.height); }
  void Frame() {
    // Laid before the frame runs, so the lines are in place when it is drawn. Without --paths
    // guides_ is empty and nothing happens.
    UpdateGuides();
    RunFrames(world_, backend_, 1);
  }
  static GameController* Controller() { return GameController::HasInstance() ? GameController::Instance() : nullptr; }
  // The round must stand at Begin and the input must accept a launch; Launch holds its press back
  // until both are true in the same frame.
  bool Armed() const {
    const GameController* c = Controller();
    const InputController* input = world_.FindObjectOfType<InputController>();
    return c != nullptr && c->CurrentState() == GameState::Begin && input != nullptr &&
           input->launch == InputState::Enable;
  }
  bool Launch(Vec2 target);
  int RunScene();
  bool RunUntilScene(const std::string& scene);
  void AddGuides();
  void UpdateGuides();

  // One path's guide: lines kept on the path as it (and what carries it) moves.
  struct Guide {
    Ref<Waypoint> path;
    // A copy of the path's data, made when the guide is added; UpdateGuides passes it to
    // PathGuides::Lay along with the live path.
    WaypointData data;
    std::vector<Ref<LineRenderer>> lines;
  };
  std::vector<Guide> guides_;

  const Options& o_;
  // Members are destroyed in reverse order, so the world goes before the surface its renderer
  // draws into.
  RenderSurface surface_;
  World world_;
  HeadlessBackend backend_;
};

// Makes the shot as a player would: waits for Armed, then queues press, drag and release with a
// frame after each. True only if the round is Running after the last one; a timeout, a changed
// scene, or a missing ball or camera gives false.
bool Session::Launch(Vec2 target) {
  // Measured in unscaled time, so a slowed or paused game clock cannot stretch the wait: starting
  // at 12 s it ends at 42 s.
  const double until = world_.Clock().unscaledTime + kReadySeconds;
  while (!Armed()) {
    if (world_.Clock().unscaledTime >= until || world_.ActiveScene() != kGameScene) return false;
    Frame();
  }
  // A moving level's shot is released at its moment: the paths go on meanwhile.
  for (int i = 0; i < o_.waitFrames; ++i) Frame();
  // Looked up after the waiting, so the press lands where the ball is now and not where it was
  // when the launch became possible.
  const BallController* ball = GameValue::Current().Ball.Get();
  const Camera* camera = Camera::Main();
  if (ball == nullptr || camera == nullptr) return false;
  backend_.Queue(Pointer(InputEventType::PointerDown, camera->WorldToScreenPoint(ball->gameObject()->Position().xy())));
  Frame();
  // Each event gets a frame of its own, so the game meets press, drag and release one after
  // another instead of all in one step.
  backend_.Queue(Pointer(InputEventType::PointerMove, camera->WorldToScreenPoint(target)));
  Frame();
  backend_.Queue(Pointer(InputEventType::PointerUp, camera->WorldToScreenPoint(target)));
  Frame();
  const GameController* c = Controller();
  return c != nullptr && c->CurrentState() == GameState::Running;
}

namespace {
// Creates the line with its look and point count but no positions; UpdateGuides lays it
// afterwards. The object belongs to the world, and the guide only keeps a Ref to it.
LineRenderer* GuideLine(World& world, int points) {
  GameObject* object = world.CreateGameObject("path guide");
  auto* line = object->AddComponent<LineRenderer>();
  line->startColor = line->endColor = kGuide;
  line->width = kGuideWidth;
  line->sortingOrder = kGuideOrder;
  line->SetPositionCount(points);
  return line;
}

}  // namespace

void Session::AddGuides() {
  // Waypoints belong to the built level, so this has to come after the game scene is loaded. A
  // level without them gets no guides.
  if (!GameValue::Current().waypoints) return;
  for (const Ref<Waypoint>& ref : *GameValue::Current().waypoints) {
    Waypoint* path = ref.Get();
    // Paths that are gone or carry no data get no guide and are not counted in the line Run
    // prints.
    if (path == nullptr || !path->Data) continue;
    Guide guide{ref, *path->Data, {}};
    // LinePoints gives one number per line, the points in it: 2 and 5 would make two lines, of two
    // and five points.
    for (const int points : PathGuides::LinePoints(*path)) guide.lines.emplace_back(GuideLine(world_, points));
    guides_.push_back(std::move(guide));
  }
  UpdateGuides();
}

// The guides follow the paths (and what carries them) as they move.
void Session::UpdateGuides() {
  // A path destroyed since then yields null and is passed over; its lines stay where they were
  // last laid.
  for (Guide& guide : guides_)
    if (const Waypoint* path = guide.path.Get()) PathGuides::Lay(*path, guide.data, guide.lines);
}

// Runs no frame when the scene is already active; otherwise steps until it is, with the same time
// limit as Launch.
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
  // Checked before anything is loaded, so a misspelt name fails at once and not after the whole
  // start-up chain.
  if (!world_.HasScene(o_.scene)) {
    Log::Error("zorblux-sim render: no scene named \"" + o_.scene + "\"");
    return 1;
  }
  // These screens come before the menu and are loaded directly. Any other, such as Shop, goes from
  // the start scene to Menu and from there by name.
  const bool early = o_.scene == kStartScene || o_.scene == "Splash" || o_.scene == "Loading";
  if (!world_.LoadSceneNow(early ? o_.scene : std::string(kStartScene))) return 1;
  if (!early && !RunUntilScene("Menu")) {
    Log::Error("zorblux-sim render: the start-up chain did not reach the menu");
    return 1;
  }
  if (!early && o_.scene != "Menu") {
    // Unlike LoadSceneNow, this change is waited for: RunUntilScene steps frames until the new
    // scene is the active one.
    world_.LoadScene(o_.scene);
    if (!RunUntilScene(o_.scene)) return 1;
  }
  const long long frames = o_.frames.value_or(60);
  for (long long i = 0; i < frames; ++i) Frame();
  if (!surface_.SavePng(o_.out)) return 1;
  // Names the scene active at the end, which can differ from the one asked for if the screen moved
  // on during the frames.
  std::printf("%s: %dx%d, scene %s, %llu frames\n", o_.out.c_str(), o_.width, o_.height, world_.ActiveScene().c_str(),
              static_cast<unsigned long long>(backend_.Frame()));
  return 0;
}

int Session::Run() {
  if (!surface_.Ok()) return 1;
  // Set before the first scene is loaded, so that every frame of the run is drawn into the
  // surface.
  world_.System<Renderer>().SetTarget(surface_.Renderer());
  // Asking for the game scene by name is no other screen: it goes on below and draws a level.
  if (!o_.scene.empty() && o_.scene != kGameScene) return RunScene();
  world_.LoadSceneNow(kStartScene);
  // What the loading screen sets up, then the level as level select opens it.
  Audio::SetMasterVolume(0.0f);
  if (FireBaseManager* analytics = FireBaseManager::Instance()) analytics->InitFireBase();
  if (AdManager* ads = AdManager::Instance()) ads->RequestAdsAtStartGame();
  if (DataManager* data = DataManager::Instance()) data->LoadDataAtStartGame();
  if (RankingManager* ranking = RankingManager::Instance()) ranking->InitGameService();
  GameSession& game = GameSession::Of(world_);
  // The game scene is built from these values, so they must be in place before it loads. A null
  // model leaves the choice to the level number.
  game.currentLevel = o_.model;
  game.round.values.LevelOrder = o_.level;
  game.isRestart = false;
  if (!world_.LoadSceneNow(kGameScene)) return 1;
  Frame();
  // A level that fails to build shows itself after one frame, either by another scene being active
  // or by there being no ball.
  if (world_.ActiveScene() != kGameScene || GameValue::Current().Ball.Get() == nullptr) {
    Log::Error("zorblux-sim render: level " + std::to_string(o_.level) + " could not be built");
    return 1;
  }
  if (o_.paths) AddGuides();
  // A shot that launches nothing is only noted on stderr; the picture is still drawn and saved,
  // and the exit code is unaffected.
  if (o_.release && !Launch(*o_.release)) std::fprintf(stderr, "zorblux-sim render: the release launched nothing\n");
  const long long frames = o_.frames.value_or(o_.release ? 30 : 150);
  for (long long i = 0; i < frames; ++i) Frame();
  if (!surface_.SavePng(o_.out)) return 1;
  std::printf("%s: %dx%d, level %d, %llu frames%s\n", o_.out.c_str(), o_.width, o_.height, o_.level,
              static_cast<unsigned long long>(backend_.Frame()), o_.paths ? (", " + std::to_string(guides_.size()) + " path guides").c_str() : "");
  return 0;
}

// ---- A replay as an animated GIF

constexpr int kFrameStep = 3;          // every third 1/60 s frame...
// Bound to kFrameStep: 3 frames of 1/60 s are 0.05 s, or 5 hundredths. A step of 6 would need 10
// here, or the flight would play at double speed.
constexpr int kFrameCentiseconds = 5;  // ...shown 1/20 s: the flight at its own speed
// Half a second at 60 frames a second, which adds about ten pictures per flight.
constexpr int kTailFrames = 30;        // drawn after each flight: the ball's end and the screen's answer
// The closing still is held for four seconds.
constexpr int kResultCentiseconds = 400;

struct ReplayRender {
  // An empty string means the option was not given.
  std::string replay, out, levelFile, levels;
  std::string pack;  // a level pack, a folder or a .zip, for a replay of one of its levels
  int width = 360;
  int height = 640;
};

// Builds the one line that is both drawn on the last picture and given as the JSON label, for
// example "LEVEL 12  WIN  1 STAR  " followed by the time. Stars and time appear only for a win; a
// run that ended neither won nor lost reads STILL FLYING.
std::string ResultLine(const ReplayFile& replay, const HeadlessPlay::Result& run) {
  const HeadlessPlay::Outcome outcome = run.attempt.outcome;
  std::string line = "LEVEL " + std::to_string(replay.level) + "  ";
  if (outcome == HeadlessPlay::Outcome::Win) {
    line += "WIN  " + std::to_string(run.stars) + (run.stars == 1 ? " STAR  " : " STARS  ") +
            TimeText::From(run.attempt.gameTime).Text();
  } else {
    line += outcome == HeadlessPlay::Outcome::Lose ? "LOST" : "STILL FLYING";
  }
  return line;
}

// Checks replay, level and surface before it opens the GIF, so refused input never gets as far as
// the output file. Refused input returns the usage error, a failure to play or draw returns 1, and
// a replay that plays out differently from its claim still returns 0.
int RenderReplay(const ReplayRender& o) {
  std::string error;
  const std::optional<ReplayFile> replay = ReplayFile::Read(o.replay, error);
  if (!replay) {
    std::fprintf(stderr, "zorblux-sim render: replay %s refused: %s\n", SimOptions::Quote(o.replay).c_str(), error.c_str());
    return SimOptions::kUsageError;
  }
  // Not used by name again; it is declared here so that it lasts through the whole run.
  const MemoryServices services;
  std::shared_ptr<const LevelData> model;
  ReplayVerify::Levels where{o.levels, o.levelFile, ""};
  if (!o.pack.empty()) {
    const std::optional<LevelPack> pack = PackCatalog::Open(o.pack, error);
    if (!pack) {
      std::fprintf(stderr, "zorblux-sim render: --pack %s\n", error.c_str());
      return SimOptions::kUsageError;
    }
    where.packRoot = pack->root;
  }
  // Also fills model, which the play options below need, so it has to succeed before they are put
  // together.
  if (ReplayVerify::PrepareLevel(*replay, where, error, model) != ReplayVerify::Reason::None) {
    std::fprintf(stderr, "zorblux-sim render: %s\n", error.c_str());
    return SimOptions::kUsageError;
  }
  RenderSurface surface(o.width, o.height);
  if (!surface.Ok()) return 1;
  GifWriter gif(o.out, o.width, o.height);
  if (!gif.Ok()) {
    std::fprintf(stderr, "zorblux-sim render: %s\n", gif.Error().c_str());
    return 1;
  }
  long long flightFrames = 0;
  int tail = 0;        // frames still to draw after a flight
  long long seen = 0;  // frames of flight and tail, of which every kFrameStep-th is drawn
  HeadlessPlay::Options options = ReplayVerify::PlayOptions(*replay);
  options.model = model;
  // HeadlessPlay makes its own world, so the surface can be attached only through this hook. Both
  // hooks hold references to locals here, which is sound because Run returns before they end.
  options.onWorld = [&](World& world) { world.System<Renderer>().SetTarget(surface.Renderer()); };
  options.onFrame = [&](World&) {
    const bool flying = GameController::HasInstance() && GameController::Instance()->CurrentState() == GameState::Running;
    if (flying) {
      ++flightFrames;
      // Set back to the full count on every flying frame, so the countdown starts only when the
      // flight is over, and starts anew after each launch.
      tail = kTailFrames;
    } else if (tail > 0) {
      --tail;
    } else {
      // Frames spent loading or waiting for a launch leave no picture and do not advance seen.
      return;
    }
    // Counts 0, 3, 6 and so on are drawn, so the first flying frame is always in. One flight of
    // 100 frames and its tail of 30 give 44 pictures.
    if (seen++ % kFrameStep == 0) gif.Add(surface.Rgb(), kFrameCentiseconds);
  };
  const HeadlessPlay::Result run = HeadlessPlay::Run(options);
  if (!run.ok) {
    std::fprintf(stderr, "zorblux-sim render: the replay could not be played: %s\n", run.error.c_str());
    return 1;
  }
  // The result screen as the run ended on it, with the level and the result written across its top.
  const int band = std::max(24, o.height / 12);
  surface.Fill({0, 0, o.width, band}, SDL_Color{16, 18, 32, 255});
  // Type that fits the width: Label leaves out a line that would be cut. About 0.7 of the point size a
  // character in the game's font.
  const std::string result = ResultLine(*replay, run);
  // For a width of 360 and 25 characters: 360 / 17.5 gives 20 points, within 8 and 26 for a band
  // of 53. The band's minimum of 24 keeps the upper bound at 12 or more, and clamp needs it no
  // lower than 8.
  const int points = std::clamp(static_cast<int>(static_cast<float>(o.width) / (0.7f * static_cast<float>(result.size()))), 8, band / 2);
  // Centres the line in the band, counting its height as 5/4 of the type: (53 - 25) / 2 puts
  // 20-point type 14 pixels down.
  const bool labelled = surface.Label(result, o.width / 2, (band - points * 5 / 4) / 2, points, SDL_Color{255, 236, 160, 255});
  if (!labelled) std::fprintf(stderr, "zorblux-sim render: no font to write the result with\n");
  gif.AddStill(surface.Rgb(), kResultCentiseconds);
  const int frames = gif.Frames();
  if (!gif.Finish()) {
    std::fprintf(stderr, "zorblux-sim render: %s\n", gif.Error().c_str());
    return 1;
  }
  std::error_code ec;
  // Measured after Finish, when the file is complete. The error_code form does not throw; on
  // failure the size is reported as 0.
  const auto bytes = std::filesystem::file_size(o.out, ec);
  const ReplayFile::Claim& claim = replay->claim;
  const bool won = run.attempt.outcome == HeadlessPlay::Outcome::Win;
  // A timeout never matches. The time must be exactly equal, with no tolerance; stars count as 0
  // unless the run was won, and there must be as many presses as recorded launches.
  const bool match = run.attempt.outcome != HeadlessPlay::Outcome::Timeout &&
                     won == (claim.outcome == ReplayFile::Outcome::Win) && run.attempt.gameTime == claim.time &&
                     (won ? run.stars : 0) == claim.stars && run.presses.size() == replay->launches.size();
  std::string line = "{\"out\":";
  // Paths and free text go through json_text, which quotes them; the numbers and the outcome's
  // name are put in directly.
  json_text::String(line, o.out);
  line += ",\"size\":[" + std::to_string(o.width) + "," + std::to_string(o.height) + "],\"bytes\":" +
          std::to_string(ec ? 0 : bytes) + ",\"frames\":" + std::to_string(frames) +
          ",\"flightFrames\":" + std::to_string(flightFrames) + ",\"level\":" + std::to_string(replay->level) +
          ",\"outcome\":\"" + HeadlessPlay::OutcomeName(run.attempt.outcome) + "\",\"time\":";
  json_text::Float(line, run.attempt.gameTime);
  line += ",\"stars\":" + std::to_string(won ? run.stars : 0) + ",\"claimMatches\":" + (match ? "true" : "false") + ",\"label\":";
  json_text::String(line, result);
  line += "}";
  std::printf("%s\n", line.c_str());
  if (!match) std::fprintf(stderr, "zorblux-sim render: the replay does not do what it claims; drawn as it played\n");
  return 0;
}

}  // namespace

// Sorts out which options go together before it touches logs or directories, so a usage error
// leaves no trace. The replay branch returns on its own; the rest sets up the saves, the seed and
// the level, runs one Session and turns its result into the exit code.
int RunRenderCommand(int argc, char** argv) {
  Options options;
  std::optional<std::int32_t> level, number;
  std::optional<std::string> file, dataDir, scene, out, pack;
  std::optional<long long> frames;
  std::optional<Vec2> release;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> replay, levelFile, levels;
  bool sized = false;
  // The parser writes the size straight over the PNG defaults, so afterwards one cannot tell
  // whether it was given. This scan can, and lets a GIF keep its own 360x640 otherwise.
  for (int i = 1; i < argc; ++i) sized = sized || std::string(argv[i]) == "--size";
  SimOptions parser("render", kSynopsis, kUsage);
  parser.Integer("--level", level, 1, 1000000)
      .Text("--file", file)
      .Integer("--number", number, 1, 1000000)
      .Text("--scene", scene)
      .Integer("--frames", frames, 0, kMaxFrames)
      .Size("--size", options.width, options.height, 16, 8192)
      .Pair("--release", ',', release, -1e6, 1e6)
      .Integer("--wait-frames", options.waitFrames, 0, kMaxFrames)
      .Flag("--paths", options.paths)
      .Text("--out", out)
      .Text("--data-dir", dataDir)
      .Text("--pack", pack)
      .Integer("--seed", seed, 0, std::numeric_limits<std::int64_t>::max())
      .Text("--replay", replay)
      .Text("--level-file", levelFile)
      .Text("--levels", levels);
  if (const auto exit = parser.Parse(argc, argv)) return *exit;
  if (replay) {
    if (level || file || scene || release || frames || options.paths || dataDir || seed || number)
      return parser.Fail("--replay FILE takes only --out, --size, --level-file, --levels and --pack");
    // Counts the places a level could come from: none or one passes, two are refused.
    if ((levelFile ? 1 : 0) + (levels ? 1 : 0) + (pack ? 1 : 0) > 1)
      return parser.Fail("give one of --level-file F, --levels DIR and --pack PACK");
    if (!out) return parser.Fail("--out FILE.gif is required");
    ReplayRender render{*replay, *out, levelFile.value_or(""), levels.value_or(""), pack.value_or("")};
    if (sized) {
      render.width = options.width;
      render.height = options.height;
    }
    // Log lines are captured instead of echoed; only the errors among them are written to stderr
    // once the run is over.
    Log::SetEcho(false);
    LogCapture log;
    ScratchDir scratch;  // never the player's data directory
    if (!scratch.Path().empty()) AppPaths::SetDataDir(scratch.Path());
    const int status = RenderReplay(render);
    for (const LogLine& line : log.Lines())
      if (line.level == LogLevel::Error) std::fprintf(stderr, "[error] %s\n", line.text.c_str());
    return status;
  }
  if (levelFile || levels) return parser.Fail("--level-file and --levels go with --replay");
  options.scene = scene.value_or("");
  options.frames = frames;
  options.out = out.value_or("");
  // The game scene given by name does not count as another screen, so it still needs a level or a
  // file.
  const bool otherScreen = !options.scene.empty() && options.scene != kGameScene;
  if (options.waitFrames > 0 && !release) return parser.Fail("--wait-frames goes with --release");
  if (pack && file) return parser.Fail("--pack goes with --level N or --scene, not --file");
  if (otherScreen && (level || file || release || options.paths))
    return parser.Fail("--scene NAME draws a screen without a level");
  // Equal means both or neither was given, and both cases are refused.
  if (!otherScreen && level.has_value() == file.has_value()) return parser.Fail("give either --level N or --file FILE");
  if (number && !file) return parser.Fail("--number goes with --file");
  if (options.out.empty()) return parser.Fail("--out FILE.png is required");
  if (release) {
    // The game keeps a drag that leaves the canvas on its edge.
    const ReachedRelease reached = pointer_reach::Reach(*release);
    options.release = reached.release;
    if (reached.clamped)
      std::printf("release %g,%g lies off the canvas: made at %g,%g\n", static_cast<double>(release->x),
                  static_cast<double>(release->y), static_cast<double>(reached.release.x),
                  static_cast<double>(reached.release.y));
  }
  // From here on number is set whenever file is, which the loading below relies on.
  if (file && !number) {
    number = LevelNumberOf(*file);
    if (!number) return parser.Fail("the name of " + SimOptions::Quote(*file) + " ends in no level number; give --number N");
  }

  Log::SetEcho(false);
  LogCapture log;
  ScratchDir scratch;
  // Declared outside the if, so the directory stays locked until the function returns, after the
  // session has ended.
  std::unique_ptr<DataDirLock> lock;
  if (dataDir) {
    if (const auto exit = OpenDataDir("render", *dataDir, lock)) return *exit;
  } else if (!scratch.Path().empty()) {
    AppPaths::SetDataDir(scratch.Path());
  }
  // Without --seed the generator still starts from a fixed value, 0, so repeated runs do not draw
  // differently by chance.
  Random::Seed(seed.value_or(0));
  int status = 0;
  if (file) {
    options.model = LoadLevelFile(*file, *number);
    // The session is then skipped, but the captured errors are still printed below.
    if (options.model == nullptr) status = SimOptions::kUsageError;  // a refused file, named by its path
    options.level = *number;
  } else if (level) {
    options.level = *level;
  }
  if (pack) {
    // An installed pack's levels and level select, as the packs screen opens them.
    std::vector<std::string> problems;
    for (const LevelPack& found : PackCatalog::Find(PackCatalog::Folders(), problems))
      if (found.id == *pack) options.source = PackCatalog::SourceOf(&found);
    // Only a match in the loop puts the wanted ID into the source, so a different one here means
    // the pack was not found.
    if (options.source.pack != *pack) {
      std::fprintf(stderr, "zorblux-sim render: no installed pack '%s' (in %s)\n", pack->c_str(),
                   PackCatalog::Folders().front().c_str());
      status = 1;
    }
  }
  if (status == 0) {
    // The inner block ends the session, and with it the world's Quit, before the services and
    // preferences are reset below.
    Session session(options);
    status = session.Run();
  }
  OnlineServices::Reset();
  PlayerPrefsX::Reset();
  for (const LogLine& line : log.Lines())
    if (line.level == LogLevel::Error) std::fprintf(stderr, "[error] %s\n", line.text.c_str());
  // A file the model read but the level could not be built from is refused, by its own name.
  if (file && status == 1 && log.Contains("refused")) {
    std::fprintf(stderr, "zorblux-sim render: level file %s refused\n", SimOptions::Quote(*file).c_str());
    status = SimOptions::kUsageError;
  }
  return status;
}
