// The game screen's backdrop is tiled; wherever the tiles meet, at any window size and scroll, no
// line darker than both its neighbours runs across the picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "levels/model_level.h"
#include "platform/ui/canvas.h"
#include "platform/core/game_object.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/entity.h"

namespace {

int Brightness(SDL_Color c) { return c.r + c.g + c.b; }

// The columns (or rows) of the picture's middle 90% along which at least half of the pixels are
// darker than both neighbours across the line: a seam, not a lattice stroke that crosses it.
std::vector<int> DarkLines(const RenderSurface& surface, int width, int height, bool columns) {
  const int length = columns ? height : width, across = columns ? width : height;
  auto at = [&](int line, int i) {
    return Brightness(columns ? surface.PixelAt(line, i) : surface.PixelAt(i, line));
  };
  std::vector<int> found;
  for (int line = across / 20; line < across - across / 20; ++line) {
    int dark = 0;
    for (int i = length / 20; i < length - length / 20; ++i) {
      const int here = at(line, i);
      if (here + 9 < at(line - 1, i) && here + 9 < at(line + 1, i)) ++dark;
    }
    if (dark * 2 > length * 9 / 10) found.push_back(line);
  }
  return found;
}

std::string Join(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
  return s;
}

TEST(BackdropSeam, NoDarkLineWhereTheTilesMeetAtAnyWindowSize) {
  Log::SetEcho(false);
  RegisterGameComponents();
  struct Size {
    int width, height;
  };
  // The default window, the one players reported, and other shapes (letterboxed too).
  for (const Size size : {Size{450, 800}, Size{576, 1024}, Size{540, 960}, Size{720, 1280}, Size{393, 852},
                          Size{801, 1000}}) {
    RenderSurface surface(size.width, size.height);
    World world;
    HeadlessBackend backend(size.width, size.height);
    RegisterGameScenes(world);
    world.System<Renderer>().SetTarget(surface.Renderer());
    GameValue::Current().LevelOrder = 1;
    GameSession::Current().isRestart = true;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    RunFrames(world, backend, 1);
    // The backdrop alone.
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) canvas->gameObject()->SetActive(false);
    for (const Ref<Entity>& entity : GameValue::Current().Entities)
      if (Entity* e = entity.Get()) e->gameObject()->SetActive(false);
    if (BallController* ball = GameValue::Current().Ball.Get()) ball->gameObject()->SetActive(false);
    // At two points of the drift.
    for (const int frames : {1, 97}) {
      RunFrames(world, backend, static_cast<std::uint64_t>(frames));
      const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height) + " after " +
                             std::to_string(frames) + " frames";
      EXPECT_EQ(Join(DarkLines(surface, size.width, size.height, true)), "") << "columns at " << at;
      EXPECT_EQ(Join(DarkLines(surface, size.width, size.height, false)), "") << "rows at " << at;
    }
    world.Quit();
  }
}

}  // namespace

namespace {
// Wide and tall windows: the game screen's drifting ground reaches the window's edges, as the menus'
// backdrop does, instead of stopping beside the canvas above flat bars.
TEST(BackdropSeam, TheGroundFillsWideAndTallWindowsToTheirEdges) {
  Log::SetEcho(false);
  RegisterGameComponents();
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1280, 720}, Size{1600, 900}, Size{2560, 1080}, Size{450, 1100}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    RenderSurface surface(size.width, size.height);
    World world;
    HeadlessBackend backend(size.width, size.height);
    RegisterGameScenes(world);
    world.System<Renderer>().SetTarget(surface.Renderer());
    GameValue::Current().LevelOrder = 1;
    GameSession::Current().isRestart = true;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    RunFrames(world, backend, 1);
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) canvas->gameObject()->SetActive(false);
    RunFrames(world, backend, 1);
    // The outermost column and row of the picture show the ground's pattern, not one flat colour.
    auto distinct = [&](bool column, int at) {
      std::vector<int> seen;
      const int length = column ? size.height : size.width;
      for (int i = 0; i < length; i += 3) {
        const SDL_Color c = column ? surface.PixelAt(at, i) : surface.PixelAt(i, at);
        const int key = c.r << 16 | c.g << 8 | c.b;
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
      }
      return seen.size();
    };
    EXPECT_GT(distinct(true, 1), 3u) << "left edge";
    EXPECT_GT(distinct(true, size.width - 2), 3u) << "right edge";
    EXPECT_GT(distinct(false, 1), 3u) << "top edge";
    EXPECT_GT(distinct(false, size.height - 2), 3u) << "bottom edge";
    world.Quit();
  }
}
}  // namespace
