#pragma once
// An on/off switch: a click flips it; every change of IsOn raises onValueChanged with the new value.
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  /// Raises onValueChanged when the value changes.
  void SetIsOn(bool on);
  /// Changes the value quietly (setting a control from stored state).
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

  /// "isOn", "interactable".
  void ReadFields(FieldReader& reader) override;
  /// As any control's, dimmed while off.
  ControlLook Look() const override;

  static constexpr Color kOffTint{0.45f, 0.45f, 0.5f, 1.0f};

 protected:
  void OnClicked() override { SetIsOn(!isOn_); }

 private:
  bool isOn_ = true;
};
