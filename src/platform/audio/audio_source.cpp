#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/component_registry.h"

void AudioSource::PlayOneShot(const std::string& clip, float shotVolume) {
  ++oneShotCount_;
  lastClip_ = clip;
  lastVolume_ = shotVolume;
  if (mute || !IsActiveAndEnabled()) return;
  // Clamped here too: two out-of-range factors must not multiply back into range.
  Audio::PlayOneShot(clip, std::clamp(volume, 0.0f, 1.0f) * std::clamp(shotVolume, 0.0f, 1.0f));
}

void AudioSource::ReadFields(FieldReader& reader) {
  reader.Read("volume", volume);
  reader.Read("mute", mute);
}
