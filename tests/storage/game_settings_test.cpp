// The settings read outside the game's world: a replay watched before the game starts reads the
// player's language from the save, not the defaults.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/store/prefs_store.h"
#include "storage/game_settings.h"
#include "storage/player_prefs_x.h"
#include "storage_test_support.h"

namespace {
using storage_test::TempDir;

TEST(GameSettingsFromAStore, AreReadWithNoWorldAlive) {
  TempDir dir;
  {
    World game;
    PlayerPrefsX::UseStore(PrefsStore::Open(dir.Path()));
    GameSettings chosen;
    chosen.language = "de";
    chosen.reducedMotion = true;
    chosen.effectsVolume = 40;
    ASSERT_TRUE(chosen.Save());
  }
  ASSERT_FALSE(World::HasCurrent());
  const GameSettings read = GameSettings::LoadFrom(PrefsStore::Open(dir.Path()));
  EXPECT_EQ(read.language, "de");
  EXPECT_TRUE(read.reducedMotion);
  EXPECT_EQ(read.effectsVolume, 40);
  EXPECT_FALSE(World::HasCurrent());
}
}  // namespace
