#include "platform/ui/button.h"

#include "platform/audio/audio.h"
#include "platform/core/component_registry.h"

void Button::ReadFields(FieldReader& reader) {
  interactable.ReadFrom(reader, "interactable");
  reader.Read("clickSound", clickSound);
}

void Button::OnClicked() {
  // First, so a click that loads another scene is still heard.
  if (!clickSound.empty()) Audio::PlayOneShot(clickSound);
  onClick.Invoke();
}
