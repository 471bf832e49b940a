#include "playfield/crystal.h"

#include <algorithm>

#include "platform/core/world.h"
#include "round/game_session.h"
#include "round/game_value.h"
#include "playfield/effect_controller.h"
#include "playfield/entity.h"

// GameValue::GetCrystals lives here, beside the type it picks out: the shared values (round/) sit
// below the playfield and know its classes by name only. It runs every physics step; the type tests
// are redone only when `Entities` changes, which the copy of the list they were made from tells.
const std::vector<Crystal*>& GameValue::GetCrystals() const {
  CrystalCache& cache = crystalCache_;
  if (cache.source != Entities) {
    cache.source = Entities;
    cache.crystals.clear();
    for (const Ref<Entity>& ref : Entities)
      if (Entity* e = ref.Get())
        if (auto* crystal = dynamic_cast<Crystal*>(e)) cache.crystals.emplace_back(crystal);
  }
  cache.result.clear();
  for (const Ref<Crystal>& ref : cache.crystals)
    if (Crystal* crystal = ref.Get()) cache.result.push_back(crystal);
  return cache.result;
}

void Crystal::OnTriggerEnter2D(Collider2D&) {
  // The object is destroyed at the end of the frame; a second entry in the meantime (several fixed
  // steps in one frame, or two colliders at once) must not count again.
  if (collected_) return;
  collected_ = true;
  Round& round = GameSession::Of(world()).round;
  std::erase_if(round.values.Entities, [this](const Ref<Entity>& e) { return e.Get() == this; });
  round.TakeCrystal(gameObject()->Position());
  // A look: played where the scene has effects, never made for a scene without them.
  if (EffectController::HasInstance()) EffectController::Instance()->PlayCrystalEffect(gameObject()->Position());
  world().Destroy(gameObject());
}
