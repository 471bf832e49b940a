/*
 * Gives placed objects their size, angle and template fields. Scale divides by defaultSize, so a
 * zero component is reported when the template is read and refused again when scaling.
 */
#include "playfield/entity.h"

#include "platform/core/component_registry.h"
#include "platform/base/log.h"

void Entity::Awake() { m_Trans = gameObject(); }

// Falls back to the component's own object while m_Trans is empty, for instance before Awake has
// run.
GameObject* Entity::Trans() const {
  GameObject* trans = m_Trans.Get();
  return trans != nullptr ? trans : gameObject();
}

void Entity::Scale(Vec2 targetSize) {
  // A zero default size would give an infinite scale; templates are checked for it, code is not.
  if (defaultSize.x == 0.0f || defaultSize.y == 0.0f) {
    Log::Error("Entity " + gameObject()->Name() + " has a zero defaultSize; its scale is left as it is");
    return;
  }
  // A target of 3 x 1 with a default size of 2 x 2 gives a local scale of 1.5 x 0.5.
  Trans()->SetLocalScale({targetSize.x / defaultSize.x, targetSize.y / defaultSize.y, 1.0f});
}

void Entity::Rotate(float angle) {
  if (angle == 0.0f) return;
  Trans()->Rotate(angle);
}

void Entity::ReadFields(FieldReader& reader) {
  reader.Read("defaultSize", defaultSize);
  if (defaultSize.x == 0.0f || defaultSize.y == 0.0f) reader.Fail("defaultSize", "has a zero component");
}
