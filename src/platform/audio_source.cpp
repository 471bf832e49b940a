/*
 * Keeps only the latest request's clip and volume, stored as passed, plus a running count.
 */
#include "platform/audio_source.h"

#include "platform/component_registry.h"

void AudioSource::PlayOneShot(const std::string& clip, float shotVolume) {
  ++oneShotCount_;
  lastClip_ = clip;
  lastVolume_ = shotVolume;
}

void AudioSource::ReadFields(FieldReader& reader) {
  reader.Read("volume", volume);
  reader.Read("mute", mute);
}
