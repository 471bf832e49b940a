/*
 * Builds a hidden object whose particle burst plays when it is shown: MakeFireworks sets up the
 * effect and deactivates the object, and OnEnable starts the effect.
 */
#include "play/fireworks.h"

#include "platform/core/game_object.h"
#include "platform/render/particle_effect.h"
#include "platform/core/world.h"

void Fireworks::OnEnable() {
  if (ParticleEffect* effect = GetComponent<ParticleEffect>()) effect->Play();
}

GameObject* MakeFireworks(World& world, Vec3 position, const std::string& sprite, Color endColor) {
  GameObject* fireworks = world.CreateGameObject("Fireworks");
  fireworks->SetPosition(position);
  auto* burst = fireworks->AddComponent<ParticleEffect>();
  burst->sprite = sprite;
  burst->burstCount = 60;
  burst->lifetime = 1.5f;
  burst->speed = 4.0f;
  burst->startSize = 0.2f;
  burst->startColor = {1.0f, 0.85f, 0.3f, 1.0f};
  burst->endColor = endColor;
  burst->sortingOrder = 20;
  // Added after the effect, so OnEnable finds a configured ParticleEffect whenever it runs.
  fireworks->AddComponent<Fireworks>();
  fireworks->SetActive(false);
  return fireworks;
}
