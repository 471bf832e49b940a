#include "playfield/crystal.h"

#include <algorithm>

#include "platform/core/world.h"
#include "round/game_value.h"
#include "playfield/effect_controller.h"
#include "playfield/entity.h"

// GameValue::GetCrystals lives here, beside the type it picks out: the shared values (round/) sit
// below the playfield and know its classes by name only.
namespace {
// GetCrystals runs every physics step. The type tests are redone only when `Entities` changes; the
// copy of the list they were made from tells.
std::vector<Ref<Entity>> g_source;
std::vector<Ref<Crystal>> g_crystals;
std::vector<Crystal*> g_result;
}  // namespace

const std::vector<Crystal*>& GameValue::GetCrystals() {
  if (g_source != Entities) {
    g_source = Entities;
    g_crystals.clear();
    for (const Ref<Entity>& ref : Entities)
      if (Entity* e = ref.Get())
        if (auto* crystal = dynamic_cast<Crystal*>(e)) g_crystals.emplace_back(crystal);
  }
  g_result.clear();
  for (const Ref<Crystal>& ref : g_crystals)
    if (Crystal* crystal = ref.Get()) g_result.push_back(crystal);
  return g_result;
}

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
