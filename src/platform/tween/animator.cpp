/*
 * Loads the clip name and playback speed through the field reader.
 */
#include "platform/tween/animator.h"

#include "platform/core/component_registry.h"

void Animator::ReadFields(FieldReader& reader) {
  reader.Read("clip", clip);
  reader.Read("speed", speed);
}
