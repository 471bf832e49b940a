// A renderer that draws only on change: a frame whose drawing is that of the last drawn frame leaves
// the picture alone; any change draws one frame; whatever moves keeps drawing; the picture is always
// the one an every-frame renderer would leave.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_fit.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/animator.h"
#include "platform/tween/tween.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A camera of half-height 5 over black and one red sprite at the origin, drawn only on change.
struct Still {
  Still() : surface(270, 480) {
    Log::SetEcho(false);
    const CanvasViewport canvas = FitCanvas(surface.Width(), surface.Height());
    Screen::Set(canvas.width, canvas.height);
    renderer = &world.System<Renderer>();
    renderer->SetSpriteDirectory(std::string(ZORBLUX_TEST_FIXTURES) + "/render/Sprites");
    renderer->SetTarget(surface.Renderer());
    renderer->SetDrawOnlyOnChange(true);
    GameObject* eye = world.CreateGameObject("Main Camera");
    eye->SetLocalPosition({0, 0, -10});
    camera = eye->AddComponent<Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = {0, 0, 0, 1};
    ball = world.CreateGameObject("Ball")->AddComponent<SpriteRenderer>();
    ball->sprite = "red";
    ball->size = {1, 1};
  }
  // Frames drawn over `n` frames.
  uint64_t Drawn(int n) {
    const uint64_t before = renderer->FramesDrawn();
    for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    return renderer->FramesDrawn() - before;
  }
  SDL_Color At(Vec2 point) const {
    const Vec2 p = camera->WorldToScreenPoint(point);
    return surface.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  RenderSurface surface;
  World world;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
  SpriteRenderer* ball = nullptr;
};

TEST(DrawOnChange, AStillFrameDrawsNothingAndEachKindOfChangeDrawsOne) {
  struct Change {
    const char* what;
    std::function<void(Still&)> apply;
    Vec2 redAt;  // where the sprite is red afterwards
  };
  const std::vector<Change> changes = {
      {"moved", [](Still& s) { s.ball->gameObject()->SetPosition({2, 1, 0}); }, {2, 1}},
      {"turned", [](Still& s) { s.ball->gameObject()->SetRotation(30); }, {2, 1}},
      {"tinted", [](Still& s) { s.ball->color = {1, 1, 1, 0.5f}; }, {-9, -9}},
      {"another sprite", [](Still& s) { s.ball->sprite = "green"; }, {-9, -9}},
      {"hidden", [](Still& s) { s.ball->SetEnabled(false); }, {-9, -9}},
      {"shown again, red", [](Still& s) {
         s.ball->SetEnabled(true);
         s.ball->sprite = "red";
         s.ball->color = {1, 1, 1, 1};
       }, {2, 1}},
      {"background", [](Still& s) { s.camera->backgroundColor = {0, 0, 1, 1}; }, {2, 1}},
  };
  Still s;
  EXPECT_EQ(s.Drawn(1), 1u);  // the first frame always draws
  EXPECT_EQ(s.Drawn(10), 0u);
  EXPECT_FALSE(s.renderer->DrewLastFrame());
  EXPECT_EQ(s.renderer->FramesUnchanged(), 10u);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(s);
    EXPECT_EQ(s.Drawn(1), 1u);
    EXPECT_EQ(s.Drawn(5), 0u);
    if (change.redAt.x > -9) {
      const SDL_Color c = s.At(change.redAt);
      EXPECT_TRUE(c.r > 200 && c.g < 60 && c.b < 60);
    }
  }
  // A window that lost its picture is drawn again, changed or not.
  s.renderer->Invalidate();
  EXPECT_EQ(s.Drawn(3), 1u);
}

TEST(DrawOnChange, ComponentsAddedOrDestroyedLaterAreDrawnOrGone) {
  Still s;
  GameObject* later = s.world.CreateGameObject("Later");
  later->SetPosition({-2, -1, 0});
  s.Drawn(2);
  auto red = [&] {
    const SDL_Color c = s.At({-2, -1});
    return c.r > 200 && c.g < 60;
  };
  EXPECT_FALSE(red());
  auto* sprite = later->AddComponent<SpriteRenderer>();
  sprite->sprite = "red";
  EXPECT_EQ(s.Drawn(1), 1u);
  EXPECT_TRUE(red());
  s.world.Destroy(sprite);
  s.Drawn(2);
  EXPECT_FALSE(red());
}

TEST(DrawOnChange, WhateverMovesKeepsDrawingUntilItStops) {
  Still s;
  s.Drawn(1);
  Tween::MoveLocal(s.ball->gameObject(), {2, 0, 0}, 0.5f);
  EXPECT_EQ(s.Drawn(20), 20u);
  s.Drawn(30);  // the tween ends
  EXPECT_EQ(s.Drawn(5), 0u);
  const SDL_Color end = s.At({2, 0});
  EXPECT_TRUE(end.r > 200 && end.g < 60);

  // A burst draws while its particles live.
  auto* burst = s.world.CreateGameObject("Burst")->AddComponent<ParticleEffect>();
  burst->sprite = "white";
  burst->burstCount = 12;
  burst->lifetime = 0.3f;
  burst->speed = 2.0f;
  burst->Play();
  EXPECT_EQ(s.Drawn(10), 10u);
  s.Drawn(20);
  EXPECT_EQ(s.Drawn(5), 0u);

  // A clip on a running clock keeps drawing; with time stopped (a pause) it stands still.
  auto* animator = s.ball->gameObject()->AddComponent<Animator>();
  animator->clip = "spin";
  s.Drawn(1);  // the clip starts from its rest pose
  EXPECT_EQ(s.Drawn(10), 10u);
  s.world.Clock().timeScale = 0;
  s.Drawn(1);
  EXPECT_EQ(s.Drawn(10), 0u);
}

TEST(DrawOnChange, EveryFrameIsDrawnUnlessAskedOtherwise) {
  Still s;
  s.renderer->SetDrawOnlyOnChange(false);
  EXPECT_EQ(s.Drawn(5), 5u);
  EXPECT_TRUE(s.renderer->DrewLastFrame());
}

}  // namespace
