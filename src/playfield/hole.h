#pragma once
// A trigger area that loses the level: whatever enters it calls the level controller's IntoTheHole,
// which acts only while the ball is running.
#include "platform/physics/physics2d.h"
#include "playfield/entity.h"

class Hole : public Entity {
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
};
