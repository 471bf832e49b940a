/*
 * Picks the icon from the stored flag but uses the master volume as the signal to read it again. A
 * flag changed while the volume stays the same therefore does not show until the next volume
 * change.
 */
#include "menus/sound_icon_look.h"

#include "platform/audio/audio.h"
#include "platform/core/component_registry.h"
#include "platform/ui/image.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

void SoundIconLook::Start() {
  volume_ = Audio::MasterVolume();
  Apply();
}

void SoundIconLook::LateUpdate() {
  if (Audio::MasterVolume() == volume_) return;
  volume_ = Audio::MasterVolume();
  Apply();
}

void SoundIconLook::Apply() {
  Image* image = GetComponent<Image>();
  if (image == nullptr) return;
  image->sprite = PlayerPrefsX::GetBool(store_keys::kMusic, true) ? onSprite : offSprite;
}

void SoundIconLook::ReadFields(FieldReader& reader) {
  reader.Read("onSprite", onSprite);
  reader.Read("offSprite", offSprite);
}
