#pragma once
// Lets a decoration be placed, sized, turned and linked like any object, then drops the object
// behaviour: at start it removes itself, and the decoration stays.
#include "playfield/entity.h"

class FakeEntity : public Entity {
 public:
  void Start() override;
};
