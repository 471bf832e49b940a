/*
 * Registers FPSDisplay with ComponentRegistry under the text name "FPSDisplay".
 */
#include "platform/render_components.h"

#include "platform/component_registry.h"
#include "platform/fps_display.h"

void RegisterRenderComponents() { ComponentRegistry::Register<FPSDisplay>("FPSDisplay"); }
