/*
 * Registers the UI component classes and the Tweener with the ComponentRegistry, each under a
 * string equal to its class name. The strings are written out by hand, so renaming a class leaves
 * the name it is registered under as it was.
 */
#include "platform/ui_components.h"

#include "platform/button.h"
#include "platform/canvas.h"
#include "platform/canvas_scaler.h"
#include "platform/component_registry.h"
#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/slider.h"
#include "platform/text.h"
#include "platform/toggle.h"
#include "platform/tweener.h"

void RegisterUiComponents() {
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<Toggle>("Toggle");
  ComponentRegistry::Register<Slider>("Slider");
  ComponentRegistry::Register<Tweener>("Tweener");
}
