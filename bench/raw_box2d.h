#pragma once
// The raw Box2D floors' shared pieces: the canvas's four walls and the ball, built as the game builds
// them, so each floor differs from the game only by the game's own work.
#include <box2d/box2d.h>

namespace raw_box2d {

inline void AddWalls(b2World& world) {
  const b2Vec2 corners[] = {{-2.8125f, -5}, {2.8125f, -5}, {2.8125f, 5}, {-2.8125f, 5}};
  for (int i = 0; i < 4; ++i) {
    b2BodyDef wall;
    b2EdgeShape edge;
    edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
    world.CreateBody(&wall)->CreateFixture(&edge, 0.0f);
  }
}

// A bouncing circle of radius 0.25 with no friction; `def` says where it starts and how it moves.
inline b2Body* AddBall(b2World& world, b2BodyDef def) {
  def.type = b2_dynamicBody;
  b2Body* ball = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = 0.25f;
  b2FixtureDef fd;
  fd.shape = &circle;
  fd.density = 1.0f;
  fd.friction = 0.0f;
  fd.restitution = 1.0f;
  ball->CreateFixture(&fd);
  return ball;
}

}  // namespace raw_box2d
