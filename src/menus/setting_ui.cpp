#include "menus/setting_ui.h"

#include "platform/audio/audio.h"
#include "platform/core/component_registry.h"
#include "platform/ui/toggle.h"
#include "storage/game_settings.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

void SettingUI::Awake() { Listen(); }

void SettingUI::OnEnable() {
  Listen();
  Init();
}

void SettingUI::Listen() {
  if (listening_ || !onSound || !offSound) return;
  onSound->onValueChanged.AddListener(this, [this](bool value) { OnSound(value); });
  offSound->onValueChanged.AddListener(this, [this](bool value) { OffSound(value); });
  listening_ = true;
}

void SettingUI::Init() {
  const bool music = PlayerPrefsX::GetBool(store_keys::kMusic, true);
  // Quietly: opening the panel shows the stored choice, it does not make one.
  if (Toggle* on = onSound.Get()) on->SetIsOnWithoutNotify(music);
  if (Toggle* off = offSound.Get()) off->SetIsOnWithoutNotify(!music);
}

// The two toggles are one switch: the one turned on acts and turns the other off; the one that is on
// cannot be turned off by itself (a click on it leaves it on).
void SettingUI::OnSound(bool value) {
  if (!value) {
    if (Toggle* off = offSound.Get(); off != nullptr && !off->IsOn())
      if (Toggle* on = onSound.Get()) on->SetIsOnWithoutNotify(true);
    return;
  }
  Audio::SetMasterVolume(GameSettings::MasterVolume(true, GameSettings::StoredEffectsVolume()));
  PlayerPrefsX::SetBool(store_keys::kMusic, true);
  if (Toggle* off = offSound.Get()) off->SetIsOnWithoutNotify(false);
}

void SettingUI::OffSound(bool value) {
  if (!value) {
    if (Toggle* on = onSound.Get(); on != nullptr && !on->IsOn())
      if (Toggle* off = offSound.Get()) off->SetIsOnWithoutNotify(true);
    return;
  }
  Audio::SetMasterVolume(0.0f);
  PlayerPrefsX::SetBool(store_keys::kMusic, false);
  if (Toggle* on = onSound.Get()) on->SetIsOnWithoutNotify(false);
}

void SettingUI::ReadFields(FieldReader& reader) {
  reader.Read("onSound", onSound);
  reader.Read("offSound", offSound);
}
