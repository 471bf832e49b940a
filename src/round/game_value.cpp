#include "round/game_value.h"

#include "playfield/crystal.h"
#include "playfield/entity.h"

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
