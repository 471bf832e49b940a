/*
 * Passes the trail's settings to a FieldReader one by one, each under the same name as its member.
 */
#include "platform/render/trail_renderer.h"

#include "platform/core/component_registry.h"

void TrailRenderer::ReadFields(FieldReader& reader) {
  reader.Read("startColor", startColor);
  reader.Read("endColor", endColor);
  reader.Read("startWidth", startWidth);
  reader.Read("endWidth", endWidth);
  reader.Read("time", time);
  reader.Read("sortingOrder", sortingOrder);
}
