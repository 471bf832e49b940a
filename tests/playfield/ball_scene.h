#pragma once
// A small headless playfield for the ball's tests: a level controller that does not build a level
// (its physics step is driven by a helper), four walls, an effect controller and a ball made in code.
#include <memory>
#include <vector>

#include "scenes/game_setup.h"
#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/effect_controller.h"
#include "playfield/wall.h"
#include "screens/round_hud.h"

namespace balltest {

inline constexpr double kStep = 0.02;  // a frame of this length runs exactly one physics step
inline constexpr int kLevel = 9001;    // a level number no asset uses

/// Runs the controller's physics-step work, as the controller itself does once its level is built.
class StepDriver : public Component {
 public:
  Ref<GameController> controller;
  void FixedUpdate() override {
    if (GameController* c = controller.Get()) c->FixedUpdate();
  }
};

/// Moves its object by a fixed velocity every physics step, before the physics (like a path).
class Mover : public Component {
 public:
  Vec2 velocity;
  void FixedUpdate() override { gameObject()->Translate({velocity * Time::FixedDeltaTime(), 0}); }
};

/// What a level build would set in the current world's (fresh) round: the model and the counters.
inline void SetUpRound(int maxBounce, int crystals) {
  auto level = std::make_shared<LevelData>();
  level->levelOrder = kLevel;
  level->maxBounce = maxBounce;
  level->minCrystal = crystals;
  ModelLevel::CurrentLevel() = level;
  GameValue& values = GameValue::Current();
  values.LevelOrder = kLevel;
  values.BounceRemain = maxBounce;
  values.CrystalRemain = crystals;
}

struct BallScene {
  World world;
  GameController* controller = nullptr;
  RoundHud* hud = nullptr;  // the bounce counter's text
  EffectController* effects = nullptr;
  Wall* right = nullptr;
  Wall* left = nullptr;
  Wall* top = nullptr;
  Wall* bottom = nullptr;
  BallController* ball = nullptr;
  Rigidbody2D* body = nullptr;
  TrailRenderer* trail = nullptr;
  SpriteRenderer* look = nullptr;
  GameObject* bounder = nullptr;

  explicit BallScene(Vec2 ballAt = {0, 0}, int maxBounce = 5, int crystals = 1) {
    RegisterGameComponents();
    Log::SetEcho(false);
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(0.02f);
    SetUpRound(maxBounce, crystals);
    world.BeginBatch();
    GameObject* c = world.CreateGameObject("GameController");
    controller = c->AddComponent<GameController>();
    controller->SetEnabled(false);  // no Start: the level is made here, not by the builder
    hud = c->AddComponent<RoundHud>();
    right = MakeWall("right");
    left = MakeWall("left");
    top = MakeWall("top");
    bottom = MakeWall("bottom");
    controller->rightWall = right;
    controller->leftWall = left;
    controller->topWall = top;
    controller->botWall = bottom;
    world.CreateGameObject("Effects")->AddComponent<EffectController>();
    world.CreateGameObject("Driver")->AddComponent<StepDriver>()->controller = controller;

    GameObject* b = world.CreateGameObject("ball");
    b->SetPosition({ballAt, 0});
    body = b->AddComponent<Rigidbody2D>();
    body->bodyType = BodyType::Kinematic;
    b->AddComponent<CircleCollider2D>()->radius = 0.25f;
    ball = b->AddComponent<BallController>();
    ball->radius = 0.25f;
    ball->border = {2.8125f, 5.0f};
    ball->speedRotate = 10.0f;
    ball->randomColorTrail = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.25f, 1, 1}};
    ball->spriteBallDefault = "ball-default";
    trail = world.CreateGameObject("trail", b)->AddComponent<TrailRenderer>();
    bounder = world.CreateGameObject("bounder", b);
    look = world.CreateGameObject("look", bounder)->AddComponent<SpriteRenderer>();
    ball->trail = trail;
    ball->bounder = bounder;
    ball->spriteBall = look;
    world.EndBatch();
    GameValue::Current().Ball = ball;
    world.RunFrame(0.0);  // everything starts; no physics step yet
    effects = EffectController::Instance();
  }

  Wall* MakeWall(const char* name) {
    GameObject* o = world.CreateGameObject(name);
    o->AddComponent<SpriteRenderer>();
    auto* wall = o->AddComponent<Wall>();
    wall->normalSprite = "wall";
    wall->colisionSprite = "wall-hit";
    return wall;
  }

  /// Launches the ball like the input does: direction, speed, then the controller's Begin.
  void Launch(Vec2 direction, float speed) {
    ball->velocity = direction.Normalized();
    ball->speed = speed;
    controller->Begin();
  }

  GameObject* AddBox(const char* name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
    world.BeginBatch();
    GameObject* o = world.CreateGameObject(name, parent);
    o->SetPosition({at, 0});
    o->AddComponent<BoxCollider2D>()->size = size;
    world.EndBatch();
    return o;
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.RunFrame(kStep);
  }
};

}  // namespace balltest
