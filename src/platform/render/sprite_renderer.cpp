/*
 * Copies the component's drawing state from named fields, each key spelled the same as its member.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/component_registry.h"

void SpriteRenderer::ReadFields(FieldReader& reader) {
  reader.Read("sprite", sprite);
  reader.Read("color", color);
  reader.Read("sortingOrder", sortingOrder);
  reader.Read("size", size);
  reader.Read("textureOffset", textureOffset);
}
