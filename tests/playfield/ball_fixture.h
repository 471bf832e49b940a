#pragma once
// A bare ball for playfield tests: a kinematic body, a circle collider, a trail and the ball component,
// published as GameValue.Ball.
#include "platform/physics/physics2d.h"
#include "platform/render/trail_renderer.h"
#include "platform/core/world.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"

namespace playfield_test {

struct TestBall {
  BallController* ball = nullptr;
  Rigidbody2D* body = nullptr;
  TrailRenderer* trail = nullptr;

  explicit TestBall(World& world, Vec2 at) {
    GameObject* o = world.CreateGameObject("ball");
    o->SetPosition({at, 0});
    body = o->AddComponent<Rigidbody2D>();
    body->bodyType = BodyType::Kinematic;
    o->AddComponent<CircleCollider2D>()->radius = 0.25f;
    trail = o->AddComponent<TrailRenderer>();
    ball = o->AddComponent<BallController>();
    ball->trail = trail;
    ball->randomColorTrail = {Color::White(), Color::White(), Color::White(), Color::White()};
    GameValue::Current().Ball = ball;
  }
  Vec2 Position() const { return body->Position(); }
};

}  // namespace playfield_test
