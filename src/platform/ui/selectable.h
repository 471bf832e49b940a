#pragma once
// Base of the UI controls that take the pointer. A click is a press and a release on the same
// control: the release must land over it again (nothing else on top), and the control must be
// interactable at both ends. A control that is not interactable still takes presses over it, so they
// do not fall through to the playfield, but does nothing with them. The UI marks the control under a
// mouse pointer as hovered, and the game may give one control the keyboard's focus, so it can show
// what a control does before it is pressed.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/ui/ui_field.h"

/// How a control is drawn for its state: a tint multiplied into it and its children, and a scale
/// about its centre.
struct ControlLook {
  Color tint = Color::White();
  float scale = 1.0f;
};

class Selectable : public Component {
 public:
  // Every control shares these looks: a hovered or focused one grows a little, a pressed one darkens
  // and sinks, a disabled one greys out.
  static constexpr float kHoverScale = 1.06f;
  static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  static constexpr float kPressedScale = 0.95f;
  static constexpr Color kDisabledTint{0.55f, 0.55f, 0.6f, 0.6f};

  UiField<bool> interactable{true};
  bool keyReachable = true;  // the keyboard's focus visits it; false: Tab and the arrows pass it by

  /// Pressed and not yet released.
  bool IsPressed() const { return pressed_; }
  /// Forgets the current press, so its release clicks nothing (a scroll took the drag over).
  void CancelPress() { pressed_ = false; }
  /// The pointer rests over it (nothing else on top), pressed or not.
  bool IsHovered() const { return hovered_; }
  /// Chosen with the keyboard (see KeyFocus).
  bool IsFocused() const { return focused_; }
  /// Hovered, focused or pressed: the moments to say what the control does.
  bool IsHighlighted() const { return hovered_ || focused_ || pressed_; }
  /// The look of the control's state now.
  virtual ControlLook Look() const;
  /// Presses it as a click would (the keyboard's Enter). False, and nothing done, while it is hidden,
  /// disabled or not interactable.
  bool Press();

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
  friend class KeyFocus;  // marks the focus
  bool pressed_ = false;
  bool hovered_ = false;
  bool focused_ = false;
};
