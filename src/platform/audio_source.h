#pragma once
// A sound source on an object. It records the one-shot requests it receives; the audio backend plays
// them. The last request and a running count stay readable (tests, diagnostics).
#include <cstdint>
#include <string>

#include "platform/component.h"

class AudioSource : public Component {
 public:
  float volume = 1.0f;  // 0 to 1, multiplies every one-shot's own volume
  bool mute = false;

  /// Requests one playback of `clip` at `volume` (0 to 1) over whatever already plays.
  void PlayOneShot(const std::string& clip, float volume = 1.0f);

  /// One-shot requests so far.
  std::uint64_t OneShotCount() const { return oneShotCount_; }
  const std::string& LastClip() const { return lastClip_; }
  float LastVolume() const { return lastVolume_; }

  /// "volume", "mute".
  void ReadFields(FieldReader& reader) override;

 private:
  std::uint64_t oneShotCount_ = 0;
  std::string lastClip_;
  float lastVolume_ = 0.0f;
};
