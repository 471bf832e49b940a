/*
 * Fills the clip and speed members from the reader by key.
 */
#include "platform/animator.h"

#include "platform/component_registry.h"

void Animator::ReadFields(FieldReader& reader) {
  reader.Read("clip", clip);
  reader.Read("speed", speed);
}
