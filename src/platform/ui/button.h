#pragma once
// A push button: raises onClick for each click (press and release over it while interactable).
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  std::string clickSound;  // one-shot clip played at each click, before the listeners; "" plays none

  /// "interactable", "clickSound".
  void ReadFields(FieldReader& reader) override;

 protected:
  void OnClicked() override;
};
