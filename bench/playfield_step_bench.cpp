// One physics step of a busy level (a flying ball, 60 obstacles, 10 crystals, 4 moving paths), built by
// the level builder from real templates and run headless, against raw Box2D stepping one circle among
// 50 static boxes, and among 60 boxes twelve of which move as the level's paths move theirs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/effect_controller.h"
#include "playfield/entity.h"
#include "playfield/wall.h"
#include "raw_box2d.h"

namespace {

constexpr int kLevel = 9100;
constexpr int kCrystalLayer = 8;  // the ball never collects them, so every step sees all ten

ObjectData Object(const std::string& type, Vec2 at, Vec2 size, float rotation, int path) {
  ObjectData o;
  o.objectType = type;
  o.position = at;
  o.size = size;
  o.rotation = rotation;
  o.waypointIndex = path;
  return o;
}

/// The level model: 60 obstacles of five shapes (three riding each path), 10 crystals, 4 paths.
std::shared_ptr<LevelData> BusyLevel() {
  auto level = std::make_shared<LevelData>();
  level->levelOrder = kLevel;
  level->maxBounce = 1 << 30;  // never runs out
  level->minCrystal = 10;
  level->milestones = {10, 20};
  level->ballData = Object("ball", {0.1f, 4.4f}, {0.5f, 0.5f}, 0, 0);
  level->waypoints = {
      {"line", 1, {-0.6f, 0.4f}, {0.6f, 0.4f}, 2.0f, 0},
      {"line", 2, {0.0f, -1.0f}, {0.0f, 1.0f}, 3.0f, 0},
      {"circle", 3, {0.0f, -2.5f}, {1.2f, 0.8f}, 4.0f, 0},
      {"circle", 4, {0.5f, 2.5f}, {0.8f, 0.8f}, -3.0f, 0},
  };
  const char* kinds[] = {"obstacle-square", "obstacle-rect", "obstacle-circle", "obstacle-triangle",
                         "obstacle-rounded"};
  for (const char* kind : kinds) level->layers.push_back({kind, {}});
  for (int i = 0; i < 60; ++i) {
    const int col = i % 6, row = i / 6;
    const Vec2 at{-2.2f + 0.88f * static_cast<float>(col), -4.2f + 0.9f * static_cast<float>(row)};
    const int path = i % 15 < 3 ? i / 15 + 1 : 0;  // path 0 does not exist: not carried
    level->layers[static_cast<size_t>(i % 5)].objects.push_back(
        Object(kinds[i % 5], at, {0.38f, 0.3f}, 17.0f * static_cast<float>(i), path));
  }
  LayerData crystals{"crystal", {}};
  for (int i = 0; i < 10; ++i)
    crystals.objects.push_back(Object("crystal", {-2.0f + 0.44f * static_cast<float>(i), 0.45f * static_cast<float>(i % 3) - 0.2f},
                                      {0.4f, 0.4f}, 0, 0));
  level->layers.push_back(crystals);
  return level;
}

/// The game scene's controller with its walls and effects, building the busy level; nullptr when the
/// build was refused (a template missing).
GameController* BuildBusyLevel(World& world) {
  ModelLevel::CurrentLevel() = BusyLevel();
  GameValue::Current().LevelOrder = kLevel;
  GameSession::Current().isRestart = true;  // no loading overlay

  world.BeginBatch();
  world.CreateGameObject("EffectController")->AddComponent<EffectController>();
  GameController* controller = world.CreateGameObject("GameController")->AddComponent<GameController>();
  Ref<Wall>* walls[] = {&controller->rightWall, &controller->leftWall, &controller->topWall, &controller->botWall};
  for (Ref<Wall>* wall : walls) {
    GameObject* o = world.CreateGameObject("wall");
    o->AddComponent<SpriteRenderer>();
    *wall = o->AddComponent<Wall>();
  }
  world.EndBatch();
  world.RunFrame(0.0);  // the controller builds the level
  world.RunFrame(0.0);  // what it built starts
  BallController* ball = GameValue::Current().Ball.Get();
  if (ball == nullptr || controller->CurrentState() != GameState::Begin) return nullptr;

  // The crystals stay in play: the ball never collects them, so every step sees all ten.
  for (const Ref<Entity>& entity : GameValue::Current().Entities)
    if (Entity* e = entity.Get(); e != nullptr && e->gameObject()->Name() == "crystal") e->gameObject()->SetLayer(kCrystalLayer);
  world.System<PhysicsWorld>().SetLayerCollision(0, kCrystalLayer, false);

  ball->velocity = Vec2{0.37f, -0.93f}.Normalized();
  ball->speed = 12.0f;
  controller->Begin();
  return controller;
}

void BM_PlayfieldStep(benchmark::State& state) {
  RegisterGameComponents();
  Log::SetEcho(false);
  World world;
  Time::SetTimeScale(1.0f);
  Time::SetFixedDeltaTime(0.02f);
  if (BuildBusyLevel(world) == nullptr) {
    state.SkipWithError("a template is missing");
    return;
  }
  world.RunFrame(0.02);  // warm: contacts and pools in place
  for (auto _ : state) world.RunFrame(0.02);  // exactly one physics step a frame
  if (GameController::Instance()->CurrentState() != GameState::Running) state.SkipWithError("the attempt ended");
  state.counters["entities"] = static_cast<double>(GameValue::Current().Entities.size());
  state.counters["paths"] = static_cast<double>(GameValue::Current().waypoints ? GameValue::Current().waypoints->size() : 0);
  state.counters["bounces"] = static_cast<double>((1 << 30) - GameValue::Current().BounceRemain);
  state.counters["steps"] = static_cast<double>(world.System<PhysicsWorld>().StepCount());
}
BENCHMARK(BM_PlayfieldStep);

// The same frame without a physics step: the part of BM_PlayfieldStep that is not the step.
void BM_PlayfieldFrameWithoutStep(benchmark::State& state) {
  RegisterGameComponents();
  Log::SetEcho(false);
  World world;
  if (BuildBusyLevel(world) == nullptr) {
    state.SkipWithError("a template is missing");
    return;
  }
  for (auto _ : state) world.RunFrame(0.0);
}
BENCHMARK(BM_PlayfieldFrameWithoutStep);

void BM_GetCrystals(benchmark::State& state) {
  RegisterGameComponents();
  Log::SetEcho(false);
  World world;
  if (BuildBusyLevel(world) == nullptr) {
    state.SkipWithError("a template is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(GameValue::Current().GetCrystals().size());
}
BENCHMARK(BM_GetCrystals);

// Raw Box2D: one circle bouncing among 50 static boxes inside four walls; the argument is its speed.
void BM_RawBox2dCircleAmong50Boxes(benchmark::State& state) {
  b2World world(b2Vec2(0.0f, 0.0f));
  world.SetAllowSleeping(false);
  for (int i = 0; i < 50; ++i) {
    b2BodyDef def;
    def.position.Set(-2.2f + 0.88f * static_cast<float>(i % 6), -4.2f + 1.0f * static_cast<float>(i / 6));
    def.angle = 0.3f * static_cast<float>(i);
    b2PolygonShape box;
    box.SetAsBox(0.2f, 0.15f);
    world.CreateBody(&def)->CreateFixture(&box, 0.0f);
  }
  raw_box2d::AddWalls(world);
  b2BodyDef def;
  def.position.Set(0.1f, 4.4f);
  def.linearVelocity.Set(0.37f * static_cast<float>(state.range(0)), -0.93f * static_cast<float>(state.range(0)));
  b2Body* ball = raw_box2d::AddBall(world, def);
  const float speed = static_cast<float>(state.range(0));
  for (auto _ : state) {
    world.Step(0.02f, 8, 3);
    // Keep it flying at its speed, as the game's ball does (a wedge would otherwise stop it).
    b2Vec2 v = ball->GetLinearVelocity();
    if (v.Normalize() < 1e-3f) v.Set(0.6f, 0.8f);
    ball->SetLinearVelocity(speed * v);
  }
  state.counters["speed"] = static_cast<double>(ball->GetLinearVelocity().Length());
  state.counters["inside"] = std::fabs(ball->GetPosition().x) < 2.8125f && std::fabs(ball->GetPosition().y) < 5.0f;
}
BENCHMARK(BM_RawBox2dCircleAmong50Boxes)->Arg(5)->Arg(25);

// Raw Box2D with the busy level's own load: a circle at the level's speed (12) among 60 static boxes, 12
// of them carried along two lines and two circles (three each) by SetTransform before every step, as
// the level's paths carry their obstacles.
void BM_RawBox2dCircleAmong60BoxesTwelveMoving(benchmark::State& state) {
  b2World world(b2Vec2(0.0f, 0.0f));
  world.SetAllowSleeping(false);
  struct Carried {
    b2Body* body;
    b2Vec2 home;
    int path;
  };
  std::vector<Carried> carried;
  for (int i = 0; i < 60; ++i) {
    b2BodyDef def;
    def.position.Set(-2.2f + 0.88f * static_cast<float>(i % 6), -4.2f + 0.9f * static_cast<float>(i / 6));
    def.angle = 0.3f * static_cast<float>(i);
    b2PolygonShape box;
    box.SetAsBox(0.19f, 0.15f);
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&box, 0.0f);
    if (i % 15 < 3) carried.push_back({body, def.position, i / 15});
  }
  raw_box2d::AddWalls(world);
  b2BodyDef def;
  def.position.Set(0.1f, 4.4f);
  def.linearVelocity.Set(0.37f * 12.0f, -0.93f * 12.0f);
  b2Body* ball = raw_box2d::AddBall(world, def);
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.02f;
    for (const Carried& c : carried) {
      const float phase = t * (1.0f + 0.5f * static_cast<float>(c.path));
      const b2Vec2 offset = c.path < 2 ? b2Vec2(0.6f * std::sin(phase), 0.0f)
                                       : b2Vec2(0.8f * std::cos(phase), 0.8f * std::sin(phase));
      c.body->SetTransform(c.home + offset, c.body->GetAngle() + 0.02f);
    }
    world.Step(0.02f, 8, 3);
    b2Vec2 v = ball->GetLinearVelocity();
    if (v.Normalize() < 1e-3f) v.Set(0.6f, 0.8f);
    ball->SetLinearVelocity(12.0f * v);
  }
  state.counters["inside"] = std::fabs(ball->GetPosition().x) < 2.8125f && std::fabs(ball->GetPosition().y) < 5.0f;
}
BENCHMARK(BM_RawBox2dCircleAmong60BoxesTwelveMoving);

}  // namespace
