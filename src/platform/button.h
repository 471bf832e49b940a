#pragma once
// A push button: raises onClick for each click (press and release over it while interactable).
#include "platform/selectable.h"
#include "platform/ui_event.h"

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  /// "interactable".
  void ReadFields(FieldReader& reader) override;

 protected:
  void OnClicked() override { onClick.Invoke(); }
};
