// Drawing one frame of the game screen with SDL's software renderer at 540 x 960: a real level's
// scene (HUD, walls, backdrop and its scrolling pattern), 40 more obstacles, the ball flying with its
// trail and bounce bursts playing. Only the drawing is timed; the world's frame between
// two drawings is not. "allocs/frame" counts operator new calls made while drawing. With Arg 1 the
// obstacles and the ball move in physics steps and are drawn between their step poses.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "levels/model_level.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/core/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/effect_controller.h"
#include "alloc_count.h"

// The counters behind alloc_count.h (one operator new for the whole benchmark program).
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void alloc_count::Start() {
  g_allocations = 0;
  g_counting = true;
}

long alloc_count::Stop() {
  g_counting = false;
  return g_allocations;
}

// These are the replacements themselves: free() is the right partner of their malloc().
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Every form is replaced, nothrow and aligned ones too: a form left to the runtime would pair its own
// allocation with the free() below (ASan reports that as alloc-dealloc-mismatch).
namespace {
void* CountedAlloc(std::size_t size, std::size_t alignment) noexcept {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void* CountedAllocOrThrow(std::size_t size, std::size_t alignment) {
  void* p = CountedAlloc(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocOrThrow(size, 0); }
void* operator new[](std::size_t size) { return CountedAllocOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return CountedAllocOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAllocOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAlloc(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAlloc(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
const char* const kObstacles[] = {"obstacle-square", "obstacle-rect", "obstacle-circle", "obstacle-triangle",
                                  "obstacle-rounded"};

/// Moves its object on a small circle in each physics step, as a path does; with `stepped` the world
/// draws it between its step poses.
class StepOrbit : public Component {
 public:
  Vec2 centre;
  float phase = 0.0f;
  void FixedUpdate() override {
    const float t = static_cast<float>(Time::FixedTime()) + phase;
    gameObject()->SetLocalPosition({centre.x + 0.2f * std::cos(3.0f * t), centre.y + 0.2f * std::sin(3.0f * t), 0});
  }
};

// Arg 1: the obstacles and the ball move in physics steps and are drawn between them (the drawing
// of Arg 0 plus the interpolation of 41 objects and what they carry).
void BM_DrawGameScreen(benchmark::State& state) {
  const bool stepped = state.range(0) != 0;
  Log::SetEcho(false);
  RenderSurface surface(kWidth, kHeight);
  World world;
  HeadlessBackend backend(kWidth, kHeight);
  RegisterGameComponents();
  RegisterGameScenes(world);
  Renderer& renderer = world.System<Renderer>();
  renderer.SetTarget(surface.Renderer());
  GameValue::Current().LevelOrder = 2;
  GameSession::Current().isRestart = true;
  world.LoadSceneNow(kGameScene);
  RunFrames(world, backend, 2);

  // Forty obstacles in a loose grid, some of them turned.
  for (int i = 0; i < 40; ++i) {
    const float x = -2.2f + 1.1f * static_cast<float>(i % 5), y = -3.8f + 0.85f * static_cast<float>(i / 5);
    auto tmpl = Resources::LoadTemplate(std::string("Prefabs/Objects/") + kObstacles[i % 5]);
    GameObject* o = tmpl ? Instantiate(*tmpl, {x, y, 0}, (i % 3 == 0) ? 30.0f : 0.0f, nullptr) : nullptr;
    if (o != nullptr) o->SetLocalScale({0.5f, 0.5f, 1});
    if (o != nullptr && stepped) {
      auto* orbit = o->AddComponent<StepOrbit>();
      orbit->centre = {x, y};
      orbit->phase = static_cast<float>(i);
      o->SetStepInterpolation(true);
    }
  }
  BallController* ball = GameValue::Current().Ball.Get();
  if (ball != nullptr && stepped) ball->gameObject()->AddComponent<StepOrbit>()->centre = {0.0f, 1.0f};
  EffectController* effects = EffectController::HasInstance() ? EffectController::Instance() : nullptr;

  // The ball flies a loop drawn by hand (the logic's own flight would end the level).
  auto advance = [&](long frame) {
    const float t = static_cast<float>(frame) / 60.0f;
    if (ball != nullptr && !stepped)
      ball->gameObject()->SetPosition({2.3f * std::sin(1.7f * t), 4.0f * std::sin(1.1f * t), 0});
    if (frame % 8 == 0 && effects != nullptr) effects->PlayHitEffect({2.0f * std::cos(t), 3.0f * std::sin(t), 0});
    RunFrames(world, backend, 1);
  };
  long frame = 0;
  for (; frame < 120; ++frame) advance(frame);  // every size and text made once

  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    advance(frame++);
    state.ResumeTiming();
    g_allocations = 0;
    g_counting = true;
    renderer.Render();
    g_counting = false;
    allocations += g_allocations;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["sprites"] = renderer.Stats().sprites;
  state.counters["particles"] = renderer.Stats().particles;
  world.Quit();
}
BENCHMARK(BM_DrawGameScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
