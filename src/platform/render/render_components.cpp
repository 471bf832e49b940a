/*
 * Makes FPSDisplay known to the component registry under that name.
 */
#include "platform/render/render_components.h"

#include "platform/core/component_registry.h"
#include "platform/ui/fps_display.h"

void RegisterRenderComponents() { ComponentRegistry::Register<FPSDisplay>("FPSDisplay"); }
