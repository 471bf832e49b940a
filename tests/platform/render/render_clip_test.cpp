// Objects far larger than the picture: what the renderer hands SDL is cut to the picture first, so a
// 2^31 px object draws its visible part with no allocation of its own size.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <string>

#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_fit.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/world.h"

namespace {

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(RendererClip, AHugeObjectDrawsItsVisiblePartWithoutAHugeAllocation) {
  Log::SetEcho(false);
  RenderSurface surface(540, 960);
  World world;
  const CanvasViewport canvas = FitCanvas(540, 960);
  Screen::Set(canvas.width, canvas.height);
  Renderer& renderer = world.System<Renderer>();
  renderer.SetSpriteDirectory(std::string(ZORBLUX_TEST_FIXTURES) + "/render/Sprites");
  renderer.SetTarget(surface.Renderer());
  GameObject* eye = world.CreateGameObject("Main Camera");
  eye->SetTag("MainCamera");
  eye->SetLocalPosition({0, 0, -10});
  Camera* camera = eye->AddComponent<Camera>();
  camera->orthographicSize = 5.0f;
  camera->backgroundColor = {0, 0, 0, 1};

  GameObject* object = world.CreateGameObject("huge");
  auto* sprite = object->AddComponent<SpriteRenderer>();
  sprite->sprite = "red";
  sprite->size = {1, 1};
  const float huge = std::ldexp(1.0f, 31) / 64.0f;  // 2^31 level-file pixels, in world units
  const long before = PeakKilobytes();

  struct Case {
    const char* what;
    Vec3 scale;
    float degrees;
  };
  const Case cases[] = {
      {"upright", {1, huge, 1}, 0.0f},
      {"turned", {huge, huge, 1}, 30.0f},
      {"mirrored", {-huge, 2, 1}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    object->SetLocalScale(c.scale);
    object->SetLocalRotation(c.degrees);
    world.RunFrame(1.0 / 60.0);
    EXPECT_GE(renderer.Stats().clippedQuads, 1);
    // The visible part is drawn: the middle of the picture is the sprite's red.
    const SDL_Color middle = surface.PixelAt(270, 480);
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(middle.g, 60);
  }
  // A picture is 2 MB; a copy of the object's size would be gigabytes.
  EXPECT_LT(PeakKilobytes() - before, 256 * 1024);
}

}  // namespace
