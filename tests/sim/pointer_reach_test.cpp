// A release off the canvas plays as the release on the canvas's edge: in the game, whose window keeps
// a drag that leaves it on the edge, and in zorblux-sim play, which says when it moved the release.
#include "sim/pointer_reach.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "round/game_session.h"
#include "scenes/game_setup.h"
#include "input/input_controller.h"
#include "platform/core/camera.h"
#include "platform/services/local_ad_network.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/base/random.h"
#include "platform/backend/sdl_backend.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "sim_runner.h"
#include "storage/data_manager.h"

namespace {

using pointer_reach::PixelToWorld;
using pointer_reach::Reach;

// Checks the move to the canvas's edge at three depths: the mapping alone, then the JSON that
// zorblux-sim prints, then a real window fed with SDL events. Pixels count down from the top left
// while world units count up from the centre, so a release passes through PixelToWorld before
// Reach judges it. The last test compares two whole runs, the window's and a headless one, and
// needs the first world gone before the second run starts.
TEST(PointerReachTest, PointsOffTheCanvasMoveToItsNearestEdge) {
  // A point exactly on the edge, such as {0, 800}, does not count as clamped. Each axis moves on
  // its own: {-50, 200} keeps its y, while {-300, 2000} ends in the corner {0, 800}.
  const struct {
    Vec2 pixel, edge;
    bool clamped;
  } cases[] = {
      {{100, 200}, {100, 200}, false}, {{0, 800}, {0, 800}, false},   {{-50, 200}, {0, 200}, true},
      {{500, 200}, {450, 200}, true},  {{100, -1}, {100, 0}, true},   {{-300, 2000}, {0, 800}, true},
  };
  for (const auto& c : cases) {
    const ReachedRelease r = Reach(PixelToWorld(c.pixel));
    EXPECT_EQ(r.clamped, c.clamped) << c.pixel.x << "," << c.pixel.y;
    const Vec2 at = pointer_reach::WorldToPixel(r.release);
    EXPECT_NEAR(at.x, c.edge.x, 1e-3) << c.pixel.x << "," << c.pixel.y;
    EXPECT_NEAR(at.y, c.edge.y, 1e-3) << c.pixel.x << "," << c.pixel.y;
  }
  // The canvas of the 450x800 window shows 10.2 world units of height (the camera's 5.1 half-height).
  EXPECT_FLOAT_EQ(PixelToWorld({225, 0}).y, 5.1f);
  // The half-width follows from the aspect ratio: 5.1 * 450 / 800 = 2.86875, so pixel x 0 lies at
  // -2.86875.
  EXPECT_FLOAT_EQ(PixelToWorld({0, 400}).x, -5.1f * 450.0f / 800.0f);
}

TEST(PointerReachTest, PlayMakesAReleaseOffTheCanvasOnItsEdgeAndSaysSo) {
  // Stderr is dropped so that only the JSON is parsed. Text that does not parse gives a discarded
  // value instead of an exception, which the is_object checks below stop before any key is read.
  auto play = [](const std::string& release) {
    const SimResult r = RunSim("play --level 2 --seed 0 --release " + release, false);
    EXPECT_EQ(r.status, 0) << release;
    return nlohmann::json::parse(r.out, nullptr, false);
  };
  // Only y is out of reach here: 0.5 lies within the half-width of about 2.87, while -9 is below
  // the bottom at -5.1.
  const nlohmann::json off = play("0.5,-9");
  ASSERT_TRUE(off.is_object());
  EXPECT_EQ(off["clamped"], true);
  EXPECT_FLOAT_EQ(off["release"][1].get<float>(), -5.1f);
  // The moved release goes back in as it was printed. Being on the edge already, it must not be
  // moved again, and the attempt must come out the same.
  const nlohmann::json edge = play(off["release"][0].dump() + "," + off["release"][1].dump());
  ASSERT_TRUE(edge.is_object());
  EXPECT_EQ(edge["clamped"], false);
  for (const char* key : {"launch", "events", "outcome", "gameTime", "stars"}) EXPECT_EQ(off[key], edge[key]) << key;
}

// The real window on SDL's dummy driver: a press on the ball, a drag far off the window, a release
// there. The launch is the one play makes of that release.
TEST(PointerReachTest, TheGameLaunchesADragOffTheWindowAsPlayDoes) {
  // SDL reads the driver's name when video starts, so this has to come before Open.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("ZORBLUX_RENDERER", "software", 1);
  Log::SetEcho(false);
  SdlBackend backend;
  WindowOptions window;  // the default 450x800
  if (!backend.Open(window)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  const Vec2 off{-300.0f, 2000.0f};  // window pixels, far below and left of the canvas

  // Kept outside the block because the ball is gone once the world is destroyed at its end.
  Vec2 velocity;
  float speed = 0.0f;
  {
    // Declared before the world, so it is destroyed after it.
    MemoryServices services;
    Random::Seed(0);
    OnlineServices::SetAds(std::make_unique<LocalAdNetwork>());
    RegisterGameComponents();
    World world;
    RegisterGameScenes(world);
    GameObject* keep = world.CreateGameObject("Services");
    world.DontDestroyOnLoad(keep);
    keep->AddComponent<DataManager>()->LoadDataAtStartGame();
    keep->AddComponent<FireBaseManager>()->InitFireBase();
    keep->AddComponent<AdManager>()->RequestAdsAtStartGame();
    keep->AddComponent<RankingManager>()->InitGameService();
    GameValue::Current().LevelOrder = 2;
    GameSession::Current().isRestart = true;  // no loading overlay
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    // Events are pumped first, so one pushed just before is handled in this same frame.
    auto frame = [&] {
      backend.PumpEvents(world);
      world.RunFrame(1.0 / 60.0);
    };
    // Press, drag and release each get a frame of their own. SDL_PushEvent does not fill in the
    // window's ID, so it is set by hand.
    auto mouse = [&](Uint32 type, Vec2 at) {
      SDL_Event e{};
      e.type = type;
      if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(backend.Window());
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = static_cast<int>(at.y);
      } else {
        e.button.windowID = SDL_GetWindowID(backend.Window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
      }
      SDL_PushEvent(&e);
      frame();
    };
    // Waits for the launch input to be enabled, for at most 60 frames, or one second of game time.
    for (int i = 0; i < 60; ++i) {
      frame();
      const InputController* input = world.FindObjectOfType<InputController>();
      if (input != nullptr && input->launch == InputState::Enable) break;
    }
    BallController* ball = GameValue::Current().Ball.Get();
    ASSERT_NE(ball, nullptr);
    const Vec2 at = Camera::Main()->WorldToScreenPoint(ball->gameObject()->Position().xy());
    mouse(SDL_MOUSEBUTTONDOWN, at);
    mouse(SDL_MOUSEMOTION, off);
    mouse(SDL_MOUSEBUTTONUP, off);
    ASSERT_TRUE(GameController::Instance()->CurrentState() == GameState::Running);
    // Read straight after the release's frame, before another frame can move the ball on.
    velocity = ball->velocity;
    speed = ball->speed;
    OnlineServices::SetAds(nullptr);
  }
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("ZORBLUX_RENDERER");

  MemoryServices services;
  HeadlessPlay::Options options;
  options.level = 2;
  // Passed on unclamped, so that the headless run has to move it to the edge itself.
  options.release = PixelToWorld(off);
  options.untilDecided = true;
  const HeadlessPlay::Result played = HeadlessPlay::Run(options);
  ASSERT_TRUE(played.launch.has_value());
  EXPECT_TRUE(played.clamped);
  // Compared without a tolerance: both ways of playing must arrive at the very same floats.
  EXPECT_EQ(played.launch->velocity, velocity);
  EXPECT_EQ(played.launch->speed, speed);
  EXPECT_EQ(played.release, PixelToWorld({0, 800}));
}

}  // namespace
