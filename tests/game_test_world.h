#pragma once
// A fresh game for a test that builds real scenes: the world's own store, fresh and in memory (wins
// write records), the game's components and scenes registered in `world`. The values the game keeps across scenes belong to the
// world's session, so a new world starts with none of them: nothing to reset by hand.
#include "scenes/game_setup.h"
#include "levels/model_level.h"
#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "storage/player_prefs_x.h"

inline void PrepareGameWorld(World& world) {
  Log::SetEcho(false);
  PlayerPrefsX::LoadSecrets();
  RegisterGameComponents();
  RegisterGameScenes(world);
}
