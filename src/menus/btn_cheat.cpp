/*
 * Raises the stored level and chapter progress on a click, testing developer mode at each stage.
 */
#include "menus/btn_cheat.h"

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

void BtnCheat::Awake() {
  if (!Application::DevMode()) {
    gameObject()->SetActive(false);
    return;
  }
  click_.Bind(*this, [this] { OnClick(); });
}

void BtnCheat::Start() {
  if (Application::DevMode()) click_.Bind(*this, [this] { OnClick(); });
}

void BtnCheat::OnClick() {
  // Tested here too, because OnClick is public and can be called without the binding.
  if (!Application::DevMode()) {
    Log::Debug("BtnCheat: developer mode is off, no cheat");
    return;
  }
  PlayerPrefsX::SetInt(store_keys::kMaxLevel, kMaxLevel);
  PlayerPrefsX::SetInt(store_keys::kMaxChapter, kMaxChapter);
}
