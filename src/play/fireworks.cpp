#include "play/fireworks.h"

#include "platform/particle_effect.h"

void Fireworks::OnEnable() {
  if (ParticleEffect* effect = GetComponent<ParticleEffect>()) effect->Play();
}
