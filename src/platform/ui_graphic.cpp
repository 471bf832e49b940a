/*
 * Reads a Graphic's color and raycast flag by name.
 */
#include "platform/ui_graphic.h"

#include "platform/component_registry.h"

void Graphic::ReadGraphicFields(FieldReader& reader) {
  reader.Read("color", color);
  reader.Read("raycastTarget", raycastTarget);
}
