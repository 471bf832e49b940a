#pragma once
// Base of the UI controls that take the pointer. A click is a press and a release on the same
// control: the release must land over it again (nothing else on top), and the control must be
// interactable at both ends. A control that is not interactable still takes presses over it, so they
// do not fall through to the playfield, but does nothing with them. The UI marks the control under a
// mouse pointer as hovered, and the game may give one control the keyboard's focus, so it can show
// what a control does before it is pressed.
#include "platform/core/component.h"
#include "platform/base/math.h"

class Selectable : public Component {
 public:
  bool interactable = true;

  /// Pressed and not yet released.
  bool IsPressed() const { return pressed_; }
  /// Forgets the current press, so its release clicks nothing (a scroll took the drag over).
  void CancelPress() { pressed_ = false; }
  /// The pointer rests over it (nothing else on top), pressed or not.
  bool IsHovered() const { return hovered_; }
  /// Chosen with the keyboard (the game moves the focus; nothing sets it by itself).
  bool IsFocused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }
  /// Hovered, focused or pressed: the moments to say what the control does.
  bool IsHighlighted() const { return hovered_ || focused_ || pressed_; }

  bool WantsPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnDisable() override {
    pressed_ = false;
    hovered_ = false;
    focused_ = false;
  }

 protected:
  /// A completed click.
  virtual void OnClicked() {}
  /// Whether the UI's topmost control at `screen` (pixels, y down) is this control's object.
  bool IsOverSelf(Vec2 screen) const;

 private:
  friend class UiSystem;  // sets the hover
  bool pressed_ = false;
  bool hovered_ = false;
  bool focused_ = false;
};
