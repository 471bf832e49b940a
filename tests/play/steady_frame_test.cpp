// A frame of the game at rest allocates nothing: the menu, level select, the game waiting for a press,
// a held drag, the ball in flight between bounces, and the pause panel, each drawn as a window would
// draw it.
#include <gtest/gtest.h>

#include <algorithm>

#include "alloc_counter.h"
#include "game_test_world.h"
#include "scenes/game_setup.h"
#include "levels/model_level.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/store/prefs_store.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "storage/player_prefs_x.h"

namespace {

struct Game {
  World world;
  HeadlessBackend backend{450, 800};
  RenderSurface surface{450, 800};

  Game() {
    PrepareGameWorld(world);
    Screen::Set(450, 800);
    world.System<Renderer>().SetTarget(surface.Renderer());
  }
  ~Game() {
    world.Quit();
    OnlineServices::Reset();
    PlayerPrefsX::Reset();
  }
  void Frames(int n) { RunFrames(world, backend, static_cast<uint64_t>(n)); }
  void Pointer(InputEventType type, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.screen = at;
    backend.Queue(e);
  }
  /// Allocations in each of `n` frames; the largest.
  long MostAllocationsInAFrame(int n) {
    long most = 0;
    for (int i = 0; i < n; ++i) {
      AllocationCounter counter;
      Frames(1);
      most = std::max(most, counter.Count());
    }
    return most;
  }
};

TEST(SteadyFrame, NoStateAtRestAllocatesInAFrame) {
  Game g;
  ASSERT_TRUE(g.world.LoadSceneNow("Menu"));
  g.Frames(240);  // the PLAY icon's pulse goes through every size once
  EXPECT_EQ(g.MostAllocationsInAFrame(120), 0) << "menu";

  ASSERT_TRUE(g.world.LoadSceneNow("Level"));
  g.Frames(120);
  EXPECT_EQ(g.MostAllocationsInAFrame(60), 0) << "level select";

  GameValue::Current().LevelOrder = 3;
  ASSERT_TRUE(g.world.LoadSceneNow(kGameScene));
  g.Frames(4 * 60);
  ASSERT_TRUE(GameController::HasInstance());
  ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Begin);
  EXPECT_EQ(g.MostAllocationsInAFrame(60), 0) << "waiting for a press";

  g.Pointer(InputEventType::PointerDown, {225, 700});
  g.Frames(2);
  g.Pointer(InputEventType::PointerMove, {230, 760});
  g.Frames(30);
  EXPECT_EQ(g.MostAllocationsInAFrame(30), 0) << "dragging";

  g.Pointer(InputEventType::PointerUp, {230, 760});
  g.Frames(2);
  ASSERT_EQ(GameController::Instance()->CurrentState(), GameState::Running);
  // A bounce changes the label's text, which is work; a frame in between is not.
  int quiet = 0;
  long mostQuiet = 0;
  for (int i = 0; i < 240 && GameController::Instance()->CurrentState() == GameState::Running; ++i) {
    const int bounces = GameValue::Current().BounceRemain;
    AllocationCounter counter;
    g.Frames(1);
    const long n = counter.Count();
    if (GameValue::Current().BounceRemain == bounces && GameController::Instance()->CurrentState() == GameState::Running) {
      ++quiet;
      mostQuiet = std::max(mostQuiet, n);
    }
  }
  EXPECT_GT(quiet, 30);
  EXPECT_EQ(mostQuiet, 0) << "flying";

  g.backend.Queue({InputEventType::KeyDown, {}, Key::Escape});
  g.Frames(1);
  g.backend.Queue({InputEventType::KeyUp, {}, Key::Escape});
  g.Frames(60);
  EXPECT_EQ(g.MostAllocationsInAFrame(60), 0) << "paused";
}

}  // namespace
