/*
 * Keeps only when a burst began and whether it was stopped: its age and playing state are worked
 * out from the world's clock when asked for, so nothing has to tick or end a burst.
 */
#include "platform/render/particle_effect.h"

#include "platform/core/component_registry.h"
#include "platform/core/world.h"

void ParticleEffect::Play() {
  playedAt_ = world().Clock().time;
  playing_ = true;
  ++playCount_;
}

void ParticleEffect::Stop() { playing_ = false; }

bool ParticleEffect::IsPlaying() const { return playing_ && Age() < lifetime; }

float ParticleEffect::Age() const {
  if (playCount_ == 0) return 0.0f;
  return static_cast<float>(world().Clock().time - playedAt_);
}

void ParticleEffect::ReadFields(FieldReader& reader) {
  reader.Read("sprite", sprite);
  reader.Read("burstCount", burstCount);
  reader.Read("lifetime", lifetime);
  reader.Read("speed", speed);
  reader.Read("startSize", startSize);
  reader.Read("endSize", endSize);
  reader.Read("startColor", startColor);
  reader.Read("endColor", endColor);
  reader.Read("sortingOrder", sortingOrder);
  if (burstCount < 0) reader.Fail("burstCount", "is negative");
  // Written as a negated test so that NaN fails too.
  if (!(lifetime >= 0.0f)) reader.Fail("lifetime", "is negative");
}
