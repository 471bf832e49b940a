/*
 * Answers from this frame's down events: SkipAsked tests the pointer first and scans the whole key
 * range only when that fails.
 */
#include "input/skip_asked.h"

#include "platform/core/world.h"

bool SkipKeyDown(const World& world) {
  for (int k = static_cast<int>(Key::Unknown) + 1; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (key == Key::F3 || key == Key::F11 || key == Key::F12) continue;
    if (world.GetKeyDown(key)) return true;
  }
  return false;
}

bool SkipAsked(const World& world) { return world.PointerWentDown() || SkipKeyDown(world); }
