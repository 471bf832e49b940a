#include "menus/setting_ui.h"

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/text.h"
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
  if (Text* line = notSaved.Get()) line->gameObject()->SetActive(false);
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
  if (Toggle* off = offSound.Get()) off->SetIsOnWithoutNotify(false);
  Store(true);
}

void SettingUI::OffSound(bool value) {
  if (!value) {
    if (Toggle* on = onSound.Get(); on != nullptr && !on->IsOn())
      if (Toggle* off = offSound.Get()) off->SetIsOnWithoutNotify(true);
    return;
  }
  Audio::SetMasterVolume(0.0f);
  if (Toggle* on = onSound.Get()) on->SetIsOnWithoutNotify(false);
  Store(false);
}

void SettingUI::Store(bool music) {
  Text* line = notSaved.Get();
  if (PlayerPrefsX::SetBool(store_keys::kMusic, music)) {
    const bool volatileSave = PlayerPrefsX::Store().Volatile();
    if (line != nullptr) {
      line->text = PrefsStore::kNotKeptLine;
      line->gameObject()->SetActive(volatileSave);
    }
    return;
  }
  // What the switch shows is what the next start will do.
  Init();
  Audio::SetMasterVolume(GameSettings::MasterVolume(PlayerPrefsX::GetBool(store_keys::kMusic, true),
                                                    GameSettings::StoredEffectsVolume()));
  if (line != nullptr) {
    line->text = kNotSavedText;
    line->gameObject()->SetActive(true);
  }
}

void SettingUI::ReadFields(FieldReader& reader) {
  reader.Read("onSound", onSound);
  reader.Read("offSound", offSound);
}
