#pragma once
// A sound source on an object: one-shots go to the process-wide Audio output, scaled by the source's
// own volume. Every request is also recorded here; the last one and a running count stay readable
// (tests, diagnostics), even while the game is silent.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

class AudioSource : public Component {
 public:
  float volume = 1.0f;  // 0 to 1, multiplies every one-shot's own volume
  bool mute = false;

  /// Plays `clip` (assets/Sounds/<clip>.wav) once at `volume` (0 to 1) over whatever already plays.
  /// A muted source, or one that is disabled or on an inactive object, records the request but
  /// plays nothing.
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
