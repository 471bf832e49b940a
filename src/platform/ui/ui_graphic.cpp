/*
 * Reads the fields graphics share, for a derived ReadFields to call.
 */
#include "platform/ui/ui_graphic.h"

#include "platform/core/component_registry.h"

void Graphic::ReadGraphicFields(FieldReader& reader) {
  reader.Read("color", color);
  raycastTarget.ReadFrom(reader, "raycastTarget");
}
