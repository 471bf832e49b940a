/*
 * Polls the highlight state of the Selectable on its own node after each update and switches the
 * label only when that differs.
 */
#include "menus/hover_label.h"

#include "platform/ui/selectable.h"

void HoverLabel::Start() { Show(false); }

void HoverLabel::LateUpdate() {
  const Selectable* control = GetComponent<Selectable>();
  Show(control != nullptr && control->IsHighlighted());
}

void HoverLabel::OnDisable() { Show(false); }

void HoverLabel::Show(bool on) {
  if (GameObject* l = label.Get(); l != nullptr && l->ActiveSelf() != on) l->SetActive(on);
}
