#pragma once
// A trigger area collected by whatever enters it: it leaves GameValue.Entities, lowers
// GameValue.CrystalRemain, plays its effect and sound and removes its object. It counts once only.
#include "platform/physics/physics2d.h"
#include "playfield/entity.h"

class Crystal : public Entity {
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
  /// True once collected; later entries (before the object is gone) are ignored.
  bool Collected() const { return collected_; }

 private:
  bool collected_ = false;
};
