/*
 * Holds the fixed table in which a row's position is its tile id, and hands it out whole or one
 * row at a time. New kinds go at the end: a row inserted or moved would change what saved ids
 * mean.
 */
#include "levels/kind_palette.h"

namespace {
// Default sizes are the ones the shipped levels use most.
constexpr PaletteKind kKinds[] = {
    {"ball", 32, 32, "ball-default"},
    {"crystal", 32, 32, "crystal"},
    {"hole", 40, 40, "hole"},
    {"portal", 48, 48, "portal-ring"},
    {"obstacle-square", 48, 48, "obstacle-square"},
    {"obstacle-rect", 128, 32, "obstacle-rect"},
    {"obstacle-circle", 48, 48, "obstacle-circle"},
    {"obstacle-triangle", 64, 56, "obstacle-triangle"},
    {"obstacle-rounded", 56, 56, "obstacle-rounded"},
    {"brick-1", 64, 32, "brick-1"},
    {"brick-2", 96, 32, "brick-2"},
    {"brick-3", 96, 32, "brick-3"},
    {"deco-cell", 32, 32, "deco-cell"},
    {"deco-virus", 32, 32, "deco-virus"},
    {"portal-blue", 48, 48, "portal-ring-blue"},
    {"portal-pink", 48, 48, "portal-ring-pink"},
    {"portal-gold", 48, 48, "portal-ring-gold"},
    {"portal-green", 48, 48, "portal-ring-green"},
};
}  // namespace

std::span<const PaletteKind> PaletteKinds() { return kKinds; }

const PaletteKind* PaletteKindAt(std::int64_t id) {
  // Both ends are checked in 64 bits before indexing: with 18 rows, 17 is the last id.
  if (id < 0 || id >= static_cast<std::int64_t>(std::size(kKinds))) return nullptr;
  return &kKinds[id];
}
