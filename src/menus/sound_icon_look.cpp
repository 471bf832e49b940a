#include "menus/sound_icon_look.h"

#include "menus/setting_ui.h"
#include "platform/component_registry.h"
#include "platform/image.h"
#include "storage/player_prefs_x.h"

void SoundIconLook::Apply() {
  Image* image = GetComponent<Image>();
  if (image == nullptr) return;
  image->sprite = PlayerPrefsX::GetBool(SettingUI::kMusicKey, true) ? onSprite : offSprite;
}

void SoundIconLook::ReadFields(FieldReader& reader) {
  reader.Read("onSprite", onSprite);
  reader.Read("offSprite", offSprite);
}
