#include "platform/base/object_ref.h"

#include <vector>

namespace {
// Generation per slot; odd while the slot is taken. Slots are reused through a free list.
std::vector<uint32_t> g_generations{0};
std::vector<uint32_t> g_free;
}  // namespace

ObjectId ObjectSlots::Acquire() {
  uint32_t index;
  if (!g_free.empty()) {
    index = g_free.back();
    g_free.pop_back();
  } else {
    index = static_cast<uint32_t>(g_generations.size());
    g_generations.push_back(0);
  }
  uint32_t& gen = g_generations[index];
  gen += 1;  // even -> odd: live
  return {index, gen};
}

void ObjectSlots::Release(ObjectId id) {
  if (id.index == 0 || id.index >= g_generations.size()) return;
  uint32_t& gen = g_generations[id.index];
  if (gen != id.generation) return;
  gen += 1;  // odd -> even: gone
  g_free.push_back(id.index);
}

bool ObjectSlots::IsAlive(ObjectId id) {
  return id.generation != 0 && id.index < g_generations.size() && g_generations[id.index] == id.generation;
}

Object::Object() : id_(ObjectSlots::Acquire()) {}
Object::~Object() { ObjectSlots::Release(id_); }
