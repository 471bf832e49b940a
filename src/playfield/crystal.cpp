#include "playfield/crystal.h"

#include <algorithm>

#include "platform/core/world.h"
#include "round/game_value.h"
#include "playfield/effect_controller.h"

void Crystal::OnTriggerEnter2D(Collider2D&) {
  // The object is destroyed at the end of the frame; a second entry in the meantime (several fixed
  // steps in one frame, or two colliders at once) must not count again.
  if (collected_) return;
  collected_ = true;
  std::erase_if(GameValue::Entities, [this](const Ref<Entity>& e) { return e.Get() == this; });
  GameValue::CrystalRemain -= 1;
  if (EffectController* effects = EffectController::Instance()) effects->PlayCrystalEffect(gameObject()->Position());
  world().Destroy(gameObject());
}
