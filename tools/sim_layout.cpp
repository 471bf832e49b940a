// zorblux-sim layout: where things lie on screen in a scene, so that a test driving the real window
// knows where to click. The scene is reached headless as a player reaches it: the start-up chain runs
// to the menu, then the scene is loaded by name (a level as level select opens it). One JSON object a
// line: the scene, every active button with its rectangle, and for a playfield the camera, the ball
// and any world points or pixels asked for.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "platform/store/app_paths.h"
#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/screen_fit.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {

constexpr const char* kUsage =
    "Usage: zorblux-sim layout --scene NAME [--size WxH] [--frames N] [--level N] [--data-dir DIR]\n"
    "         [--point X,Y]... [--pixel X,Y]...\n"
    "  Reaches the scene headless in a WxH-pixel window (default 450x800, the window's size): the\n"
    "  start-up chain runs to \"Menu\", then NAME is loaded (\"Game\" on level --level, default 1);\n"
    "  \"Start\", \"Splash\" and \"Loading\" are loaded directly. After N more frames (default 60) it\n"
    "  prints one JSON object a line:\n"
    "    {\"scene\":..., \"width\":..., \"height\":..., \"canvas\":{\"x\",\"y\",\"w\",\"h\"}, \"frames\":...,\n"
    "     \"gameTime\":...}: the window, and the game's 9:16 canvas letterboxed in it as the game does;\n"
    "    {\"button\":NAME, \"path\":\"Canvas/...\", \"x\",\"y\",\"w\",\"h\": window pixels from its top-left corner,\n"
    "     \"hit\": whether a press at its centre (on screen) reaches it, \"interactable\"} for each active button;\n"
    "    {\"camera\":{\"x\",\"y\",\"orthographicSize\"}}, {\"ball\":{\"world\":[x,y],\"screen\":[x,y]}},\n"
    "    {\"point\":{\"world\",\"screen\"}} for each --point (world units) and\n"
    "    {\"pixel\":{\"screen\",\"world\"}} for each --pixel (window pixels, y down).\n"
    "  Every \"screen\" position and rectangle is in window pixels, bars included, as the real window\n"
    "  at that size and `zorblux-sim render --size WxH` place them. Without --data-dir the run keeps\n"
    "  its store in a temporary directory that is removed afterwards.\n";

constexpr double kChainSeconds = 30.0;  // virtual time allowed for the start-up chain or a scene load
constexpr int kMaxSide = 16384;
constexpr double kMaxCoordinate = 1e6;  // world units or pixels of --point and --pixel
constexpr const char* kSynopsis =
    "zorblux-sim layout --scene NAME [--size WxH] [--frames N] [--level N] [--data-dir DIR] [--point X,Y]... "
    "[--pixel X,Y]...";


nlohmann::ordered_json Pair(Vec2 v) { return nlohmann::ordered_json::array({v.x, v.y}); }

std::string PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const GameObject* p = object.Parent(); p != nullptr; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// The canvas whose scaler sizes this node: the topmost one above it.
const Canvas* RootCanvasOf(const GameObject& node) {
  const Canvas* canvas = node.GetComponentInParent<Canvas>();
  while (canvas != nullptr && !canvas->IsRootCanvas()) {
    const GameObject* above = canvas->gameObject()->Parent();
    if (above == nullptr) break;
    canvas = above->GetComponentInParent<Canvas>();
  }
  return canvas;
}

// The rectangle of a UI node in canvas pixels, from the canvas's top-left corner (y down).
std::optional<Rect> CanvasPixelRect(const GameObject& node) {
  const auto* rect = node.GetComponent<RectTransform>();
  const Canvas* canvas = RootCanvasOf(node);
  if (rect == nullptr || canvas == nullptr) return std::nullopt;
  const Rect r = rect->CanvasRect();
  const float s = canvas->ScaleFactor();
  return Rect{r.x * s, static_cast<float>(Screen::Height()) - (r.y + r.height) * s, r.width * s, r.height * s};
}

class Layout {
 public:
  // The game sees only its canvas, letterboxed into the window as SdlBackend and render do it.
  Layout(int width, int height)
      : windowWidth_(width), windowHeight_(height), fit_(FitCanvas(width, height)), backend_(fit_.width, fit_.height) {
    RegisterGameComponents();
    RegisterGameScenes(world_);
  }
  ~Layout() { world_.Quit(); }

  /// Reaches `scene` as described in the usage; false with a reason when it cannot.
  bool Reach(const std::string& scene, std::int32_t level, std::string& why) {
    if (!world_.HasScene(scene)) {
      why = "no scene named \"" + scene + "\"";
      return false;
    }
    if (scene == kStartScene || scene == "Splash" || scene == "Loading") {
      if (!world_.LoadSceneNow(scene)) why = "scene \"" + scene + "\" could not be loaded";
      return why.empty();
    }
    if (!world_.LoadSceneNow(kStartScene) || !RunUntilScene("Menu")) {
      why = "the start-up chain did not reach \"Menu\"";
      return false;
    }
    if (scene == "Menu") return true;
    if (scene == kGameScene) {  // as level select opens a level
      GameValue::Current().LevelOrder = level;
      GameSession::Current().isRestart = false;
    }
    world_.LoadScene(scene);
    if (!RunUntilScene(scene)) {
      why = "scene \"" + scene + "\" never opened (now \"" + world_.ActiveScene() + "\")";
      return false;
    }
    // A level whose file cannot be read leaves no model of it; its loader has logged why and asked for
    // level select.
    if (scene == kGameScene && (!ModelLevel::CurrentLevel() || ModelLevel::CurrentLevel()->levelOrder != level)) {
      why = "level " + std::to_string(level) + " could not be built";
      return false;
    }
    return true;
  }

  void Run(long long frames) {
    for (long long i = 0; i < frames && !Application::QuitRequested(); ++i) RunFrames(world_, backend_, 1);
  }

  void Print(long long frames, const std::vector<Vec2>& points, const std::vector<Vec2>& pixels) {
    Line({{"scene", world_.ActiveScene()},
          {"width", windowWidth_},
          {"height", windowHeight_},
          {"canvas", {{"x", fit_.x}, {"y", fit_.y}, {"w", fit_.width}, {"h", fit_.height}}},
          {"frames", frames},
          {"gameTime", world_.Clock().time}});
    UiSystem& ui = world_.System<UiSystem>();
    for (Button* button : world_.FindObjectsOfType<Button>()) {
      if (!button->IsActiveAndEnabled()) continue;
      GameObject& node = *button->gameObject();
      const std::optional<Rect> r = CanvasPixelRect(node);
      if (!r) continue;  // a button outside any canvas has no screen rectangle
      const Vec2 centre{r->x + r->width * 0.5f, r->y + r->height * 0.5f};
      // A press can only land on the canvas; a page scrolled out of view is not pressable.
      const bool onScreen = centre.x >= 0 && centre.y >= 0 && centre.x < static_cast<float>(Screen::Width()) &&
                            centre.y < static_cast<float>(Screen::Height());
      const Vec2 at = ToWindow({r->x, r->y});
      Line({{"button", node.Name()},
            {"path", PathOf(node)},
            {"x", at.x},
            {"y", at.y},
            {"w", r->width},
            {"h", r->height},
            {"hit", onScreen && ui.HitTest(centre) == &node},
            {"interactable", button->interactable}});
    }
    const Camera* camera = Camera::Main();
    if (camera == nullptr) return;
    const Vec3 at = camera->gameObject()->Position();
    Line({{"camera", {{"x", at.x}, {"y", at.y}, {"orthographicSize", camera->orthographicSize}}}});
    if (const BallController* ball = GameValue::Current().Ball.Get()) {
      const Vec2 p = ball->gameObject()->Position().xy();
      Line({{"ball", {{"world", Pair(p)}, {"screen", Pair(ToWindow(camera->WorldToScreenPoint(p)))}}}});
    }
    for (Vec2 p : points)
      Line({{"point", {{"world", Pair(p)}, {"screen", Pair(ToWindow(camera->WorldToScreenPoint(p)))}}}});
    for (Vec2 p : pixels)
      Line({{"pixel", {{"screen", Pair(p)}, {"world", Pair(camera->ScreenToWorldPoint(OutputToCanvas(fit_, p)))}}}});
  }

 private:
  bool RunUntilScene(const std::string& scene) {
    const double end = world_.Clock().unscaledTime + kChainSeconds;
    while (world_.ActiveScene() != scene) {
      if (world_.Clock().unscaledTime >= end || Application::QuitRequested()) return false;
      RunFrames(world_, backend_, 1);
    }
    return true;
  }

  static void Line(const nlohmann::ordered_json& object) {
    std::printf("%s\n", object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
  }

  Vec2 ToWindow(Vec2 canvas) const {
    return {canvas.x + static_cast<float>(fit_.x), canvas.y + static_cast<float>(fit_.y)};
  }

  World world_;
  int windowWidth_;
  int windowHeight_;
  CanvasViewport fit_;
  HeadlessBackend backend_;
};

}  // namespace

int RunLayoutCommand(int argc, char** argv) {
  std::optional<std::string> scene, dataDir;
  int width = 450, height = 800;
  long long frames = 60;
  std::int32_t level = 1;
  std::vector<Vec2> points, pixels;
  SimOptions options("layout", kSynopsis, kUsage);
  options.Text("--scene", scene)
      .Size("--size", width, height, 1, kMaxSide)
      .Integer("--frames", frames, 0, 1000000)
      .Integer("--level", level, 1, 1000000)
      .Text("--data-dir", dataDir)
      .Pairs("--point", ',', points, -kMaxCoordinate, kMaxCoordinate)
      .Pairs("--pixel", ',', pixels, -kMaxCoordinate, kMaxCoordinate);
  if (const auto exit = options.Parse(argc, argv)) return *exit;
  if (!scene) return options.Fail("--scene NAME is required");

  std::optional<ScratchDir> scratch;
  if (!dataDir) {
    scratch.emplace();
    if (scratch->Path().empty()) {
      std::fprintf(stderr, "zorblux-sim layout: cannot make a temporary data directory\n");
      return 1;
    }
    dataDir = scratch->Path();
  }
  std::unique_ptr<DataDirLock> lock;
  if (scratch) {
    AppPaths::SetDataDir(*dataDir);
    UseScratchStores();
  } else if (const auto exit = OpenDataDir("layout", *dataDir, lock)) {
    return *exit;
  }

  // The scene's own log would drown the layout; its errors go to stderr at the end.
  Log::SetEcho(false);
  LogCapture log;
  int status = 0;
  {
    Layout layout(width, height);
    std::string why;
    if (!layout.Reach(*scene, level, why)) {
      std::fprintf(stderr, "zorblux-sim layout: %s\n", why.c_str());
      status = 1;
    } else {
      layout.Run(frames);
      layout.Print(frames, points, pixels);
    }
  }
  OnlineServices::Reset();
  if (!Log::Verbose())  // verbose printed every line as it came
    for (const LogLine& line : log.Lines())
      if (line.level == LogLevel::Error) std::fprintf(stderr, "[error] %s\n", line.text.c_str());
  return status;
}
