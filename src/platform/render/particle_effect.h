#pragma once
// Plain state of a particle burst, drawn later by the renderer. A burst is started by Play at the
// object's position and lives `lifetime` seconds of game time; playing allocates nothing, so effects
// can be pooled and replayed freely.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/base/math.h"

class ParticleEffect : public Component {
 public:
  std::string sprite = "particle-dot";  // sprite of one particle
  int burstCount = 12;                  // particles emitted by one Play
  float lifetime = 0.5f;                // seconds a particle lives, game time
  float speed = 2.0f;                   // start speed of a particle, world units per second
  float startSize = 0.15f;              // world units, at birth
  float endSize = 0.0f;                 // world units, at the end of life
  Color startColor = Color::White();    // at birth
  Color endColor = Color::Clear();      // at the end of life
  int sortingOrder = 10;                // drawing order against sprites

  /// Restarts the burst now, at the object's current position.
  void Play();
  /// Ends the burst at once.
  void Stop();
  /// True from Play until `lifetime` seconds of game time later (or Stop).
  bool IsPlaying() const;
  /// Seconds of game time since the last Play; 0 when never played.
  float Age() const;
  /// Number of Play calls so far; also a per-burst seed for the renderer.
  std::uint32_t PlayCount() const { return playCount_; }

  /// "sprite", "burstCount", "lifetime", "speed", "startSize", "endSize", "startColor", "endColor",
  /// "sortingOrder".
  void ReadFields(FieldReader& reader) override;

 private:
  double playedAt_ = 0.0;
  bool playing_ = false;
  std::uint32_t playCount_ = 0;
};
