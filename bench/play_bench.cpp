// Whole simulated attempts, the core of zorblux-sim play: level 3 as it first shipped (obstacles and
// two moving paths) entered as from level select, its two-second loading overlay, the arming, a press,
// drag and release through pointer events, then ten seconds of flight (500 physics steps) until the
// time limit. Stores, analytics and the games service live in memory, so the figure is the
// simulation's, not the disk's.
//
// Against it: the raw Box2D floor of the same attempt, a world with the level's solid and sensor
// shapes and a flying circle, made and stepped 600 times (100 steps under the overlay, 500 in flight).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "input/input_controller.h"
#include "levels/model_level.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "playfield/ball_controller.h"
#include "round/game_session.h"
#include "scenes/game_scene.h"
#include "scenes/game_setup.h"
#include "sim/memory_services.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_games_service.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/store/prefs_store.h"
#include "sim/attempt_runner.h"
#include "sim/headless_play.h"
#include "storage/player_prefs_x.h"
#include "alloc_count.h"
#include "raw_box2d.h"

namespace {

constexpr int kFlightSteps = 500;
constexpr int kOverlaySteps = 100;  // two seconds of loading overlay at 0.02 s a step

HeadlessPlay::Options TenSecondShot() {
  HeadlessPlay::Options options;
  options.level = 3;
  options.release = {0.3f, -2.5f};
  options.maxSeconds = 10.0f;
  return options;
}

benchmark::Counter AttemptsPerSecond(const benchmark::State& state) {
  return benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The level as these figures were first taken: level 3 as it first shipped, kept with the test fixtures.
std::shared_ptr<const LevelData> FirstLevel3() {
  const std::string here = __FILE__;
  return ModelLevel::ReadLevelFile(here.substr(0, here.find_last_of('/') + 1) + "../tests/fixtures/play-levels/level3.json", 3);
}

void UseMemoryServices() {
  Log::SetEcho(false);
  PlayerPrefsX::Reset();
  PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
  OnlineServices::SetAnalytics(std::make_unique<LocalAnalytics>(""));
  OnlineServices::SetGames(LocalGamesService::OpenInMemory());
}

void BM_PlayAttempt(benchmark::State& state) {
  UseMemoryServices();
  HeadlessPlay::Options options = TenSecondShot();
  options.model = FirstLevel3();
  std::size_t events = 0;
  for (auto _ : state) {
    const HeadlessPlay::Result result = HeadlessPlay::Run(options);
    if (!result.ok || result.attempt.outcome != HeadlessPlay::Outcome::Timeout) {
      state.SkipWithError("the shot did not fly its ten seconds");
      break;
    }
    events = result.attempt.events.size();
  }
  state.counters["attempts/s"] = AttemptsPerSecond(state);
  state.counters["events"] = static_cast<double>(events);
  OnlineServices::Reset();
  PlayerPrefsX::Reset();
}
BENCHMARK(BM_PlayAttempt)->Unit(benchmark::kMillisecond);

// The solver's attempt (AttemptRunner): the same level, shot and ten seconds of flight, run as
// play runs it but without a result screen, in one process with its stores in memory. Against the
// raw floor below it measures what the game's own work costs on top of Box2D's.
void BM_SolverAttempt(benchmark::State& state) {
  AttemptRunner runner(3, 10.0f, FirstLevel3());
  const Shot shot{TenSecondShot().release, 0, 0};
  for (auto _ : state) {
    if (runner.Run(shot).outcome != HeadlessPlay::Outcome::Timeout) {
      state.SkipWithError("the shot did not fly its ten seconds");
      break;
    }
  }
  state.counters["attempts/s"] = AttemptsPerSecond(state);
}
BENCHMARK(BM_SolverAttempt)->Unit(benchmark::kMillisecond);

// What each of those attempts costs before the flight: a world, the level built, the two-second
// loading overlay and the arming, then one physics step of flight.
void BM_SolverAttemptSetup(benchmark::State& state) {
  AttemptRunner runner(3, 0.02f, FirstLevel3());
  const Shot shot{TenSecondShot().release, 0, 0};
  for (auto _ : state) benchmark::DoNotOptimize(runner.Run(shot));
  state.counters["attempts/s"] = AttemptsPerSecond(state);
}
BENCHMARK(BM_SolverAttemptSetup)->Unit(benchmark::kMillisecond);

// What a step of flight allocates, in the rules' game scene of level 3 (paths, obstacles, crystals):
// nothing, once the level is built and flying.
void BM_FlightStepAllocations(benchmark::State& state) {
  Log::SetEcho(false);
  const MemoryServices services;
  RegisterGameComponents();
  long allocations = 0;
  long steps = 0;
  for (auto _ : state) {
    World world;
    RegisterGameScenes(world);
    UseRulesGameScene(world);
    HeadlessBackend backend(HeadlessPlay::kScreenWidth, HeadlessPlay::kScreenHeight);
    GameSession& game = GameSession::Of(world);
    game.currentLevel = FirstLevel3();
    game.round.values.LevelOrder = 3;
    game.isRestart = true;  // no loading time: straight to the flight
    world.LoadSceneNow(kGameScene);
    RunFrames(world, backend, 12);  // built, started, armed
    BallController* ball = game.round.values.Ball.Get();
    GameController* controller = GameController::HasInstance() ? GameController::Instance() : nullptr;
    if (ball == nullptr || controller == nullptr) {
      state.SkipWithError("level 3 was not built");
      break;
    }
    ball->velocity = Vec2{0.19f, 0.98f}.Normalized();
    ball->speed = 2.53f;
    controller->Begin();
    RunFrames(world, backend, 60);  // every pool and list at its size
    const std::uint64_t before = world.Clock().fixedStepCount;
    alloc_count::Start();
    RunFrames(world, backend, 300);
    allocations += alloc_count::Stop();
    steps += static_cast<long>(world.Clock().fixedStepCount - before);
    if (controller->CurrentState() != GameState::Running) {
      state.SkipWithError("the flight ended early");
      break;
    }
  }
  state.counters["allocs/step"] = steps > 0 ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
}
BENCHMARK(BM_FlightStepAllocations)->Iterations(3)->Unit(benchmark::kMillisecond);

// Level 3's shapes: three solid obstacles, four crystal sensors (two of them moved
// each step like a path), four walls, the ball a dynamic circle kept at its launch speed.
void BM_RawBox2dAttemptFloor(benchmark::State& state) {
  for (auto _ : state) {
    b2World world(b2Vec2(0.0f, 0.0f));
    const b2Vec2 solids[] = {{1.25f, 2.65625f}, {-1.25f, 2.65625f}, {0.0f, -2.34375f}};
    for (const b2Vec2& at : solids) {
      b2BodyDef def;
      def.type = b2_kinematicBody;
      def.position = at;
      b2PolygonShape box;
      box.SetAsBox(0.31f, 0.31f);
      world.CreateBody(&def)->CreateFixture(&box, 0.0f);
    }
    b2Body* crystals[4];
    const b2Vec2 gems[] = {{-1.875f, 0.3125f}, {0.0f, 2.65625f}, {-1.5625f, -2.03125f}, {1.5625f, -2.03125f}};
    for (int i = 0; i < 4; ++i) {
      b2BodyDef def;
      def.type = b2_kinematicBody;
      def.position = gems[i];
      crystals[i] = world.CreateBody(&def);
      b2CircleShape shape;
      shape.m_radius = 0.2f;
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.isSensor = true;
      crystals[i]->CreateFixture(&fd);
    }
    raw_box2d::AddWalls(world);
    b2BodyDef def;
    def.position.Set(0.0f, -4.0625f);
    def.bullet = true;
    b2Body* ball = raw_box2d::AddBall(world, def);
    for (int step = 0; step < kOverlaySteps + kFlightSteps; ++step) {
      const float t = 0.02f * static_cast<float>(step);
      crystals[0]->SetTransform({-1.875f + 3.75f * (0.5f + 0.5f * std::sin(t)), 0.3125f}, 0.0f);
      crystals[1]->SetTransform({2.5f * std::cos(t), 2.65625f + 2.5f * std::sin(t)}, 0.0f);
      if (step >= kOverlaySteps) {
        // Flying at the launch speed, as the game's ball does.
        b2Vec2 v = ball->GetLinearVelocity();
        if (v.Normalize() < 1e-3f) v.Set(0.19f, 0.98f);
        ball->SetLinearVelocity(2.53f * v);
      }
      world.Step(0.02f, 8, 3);
    }
    benchmark::DoNotOptimize(ball->GetPosition());
  }
  state.counters["attempts/s"] = AttemptsPerSecond(state);
}
BENCHMARK(BM_RawBox2dAttemptFloor)->Unit(benchmark::kMillisecond);

}  // namespace
