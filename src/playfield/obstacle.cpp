/*
 * Swaps the obstacle's sprite on a collision and swaps it back by timer. The timer calls
 * ChangeSpriteState virtually, so a subclass's override decides what follows the glow.
 */
#include "playfield/obstacle.h"

#include "platform/core/component_registry.h"

void Obstacle::Awake() {
  // The base version must still run, because it sets m_Trans.
  Entity::Awake();
  if (!sprite) sprite = GetComponent<SpriteRenderer>();
}

void Obstacle::OnCollisionEnter2D(const Collision2D&) { Hit(); }

void Obstacle::Hit() {
  Show(glowSprite);
  Invoke(kGlowSeconds, [this] { ChangeSpriteState(); });
}

void Obstacle::ChangeSpriteState() { Show(spriteOrigin); }

void Obstacle::Show(const std::string& look) {
  if (SpriteRenderer* renderer = sprite.Get()) renderer->sprite = look;
}

void Obstacle::ReadFields(FieldReader& reader) {
  // Reads the base fields too; without this call a template's defaultSize would be ignored and
  // Scale would divide by the 1 x 1 default.
  Entity::ReadFields(reader);
  reader.Read("sprite", sprite);
  reader.Read("spriteOrigin", spriteOrigin);
  reader.Read("glowSprite", glowSprite);
}
