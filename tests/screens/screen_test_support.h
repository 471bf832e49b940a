#pragma once
// A fixture for the result screens and in-game buttons: a world (with a fresh session, so a fresh
// round), PlayerPrefsX on an in-memory store with the shipped key table, and the process-wide settings
// these components touch put back afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "levels/model_level.h"
#include "menus/cheat_button.h"
#include "platform/store/app_paths.h"
#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "storage/player_prefs_x.h"

namespace screen_test {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAssets_ = AppPaths::AssetDir();
    AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
    PlayerPrefsX::Reset();
    PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
    ASSERT_TRUE(PlayerPrefsX::LoadSecrets());
    CheatButton::click_1 = CheatButton::click_2 = CheatButton::click_3 = false;
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    PlayerPrefsX::Reset();
    AppPaths::SetAssetDir(savedAssets_);
    Application::SetDevMode(dev_);
    CheatButton::click_1 = CheatButton::click_2 = CheatButton::click_3 = false;
  }

  /// Runs frames of 1/60 s for about `seconds` of unscaled time.
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60.0 + 0.5); i < n; ++i) world.RunFrame(1.0 / 60);
  }

  /// A level controller that reads no level file (its model is already "loaded") and is disabled
  /// once awake, so it builds nothing: only its phase, flags and Pause are used.
  GameController* MakeController(std::int32_t level = 5) {
    GameValue::Current().LevelOrder = level;
    auto model = std::make_shared<LevelData>();
    model->levelOrder = level;
    ModelLevel::CurrentLevel() = model;
    GameController* controller = world.CreateGameObject("GameController")->AddComponent<GameController>();
    controller->SetEnabled(false);
    return controller;
  }

  World world;

 private:
  std::string savedAssets_;
  bool dev_ = Application::DevMode();
};

}  // namespace screen_test
