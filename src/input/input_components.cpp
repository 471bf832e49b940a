/*
 * Ties each input component type to the string that templates use for it, so a class can be
 * renamed without touching templates as long as its string here stays the same.
 */
#include "input/input_components.h"

#include "input/aim_gauge.h"
#include "input/hint_line.h"
#include "input/input_controller.h"
#include "input/key_aim.h"
#include "input/tutorial.h"
#include "platform/core/component_registry.h"
#include "platform/render/line_renderer.h"

void RegisterInputComponents() {
  ComponentRegistry::Register<LineRenderer>("LineRenderer");
  ComponentRegistry::Register<InputController>("InputController");
  ComponentRegistry::Register<AimGauge>("AimGauge");
  ComponentRegistry::Register<HintLine>("HintLine");
  ComponentRegistry::Register<KeyAim>("KeyAim");
  ComponentRegistry::Register<Tutorial>("Tutorial");
}
