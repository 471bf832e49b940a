#include "platform/ui/button.h"

#include "platform/audio/audio.h"
#include "platform/core/component_registry.h"

void Button::ReadFields(FieldReader& reader) {
  reader.Read("interactable", interactable);
  reader.Read("clickSound", clickSound);
}

void Button::OnClicked() {
  // First, so a click that loads another scene is still heard.
  if (!clickSound.empty()) Audio::PlayOneShot(clickSound);
  onClick.Invoke();
}
