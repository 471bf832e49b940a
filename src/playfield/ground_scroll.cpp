/*
 * Advances a texture offset every frame and hands it to the sprite renderer found in Awake.
 */
#include "playfield/ground_scroll.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

void GroundScroll::Awake() {
  m_Rend = GetComponent<SpriteRenderer>();
  if (!m_Rend) Log::Error("GroundScroll on " + gameObject()->Name() + " finds no SpriteRenderer");
}

void GroundScroll::Update() {
  offset.x += Speed * Time::DeltaTime();
  // At Speed 0.25 a frame of 0.1 s adds 0.025: an offset of -0.01 becomes 0.015 and wraps to
  // -0.985.
  if (offset.x > 0.0f) offset.x -= 1.0f;
  if (SpriteRenderer* renderer = m_Rend.Get()) renderer->textureOffset = offset;
}

void GroundScroll::ReadFields(FieldReader& reader) { reader.Read("Speed", Speed); }
