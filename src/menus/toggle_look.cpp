/*
 * Copies the toggle's state to the image's sprite on every Apply; an object without a Toggle or an
 * Image is left alone.
 */
#include "menus/toggle_look.h"

#include "platform/core/component_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"

void ToggleLook::Apply() {
  const Toggle* toggle = GetComponent<Toggle>();
  Image* image = GetComponent<Image>();
  if (toggle == nullptr || image == nullptr) return;
  image->sprite = toggle->IsOn() ? onSprite : offSprite;
}

void ToggleLook::ReadFields(FieldReader& reader) {
  reader.Read("onSprite", onSprite);
  reader.Read("offSprite", offSprite);
}
