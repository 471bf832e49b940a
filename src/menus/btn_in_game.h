#pragma once
// Base of the game scene's result-screen and pause buttons. Each is bound to the click of the Button on
// its own node (ClickBinding); OnClick does nothing here.
#include "menus/click_binding.h"
#include "menus/respond_type.h"
#include "platform/core/component.h"

class BtnInGame : public Component {
 public:
  RespondType RespondTo = RespondType::Both;  // the result screen the button belongs to

  /// Bind OnClick to the Button on this node. Subclasses that override Start call this one.
  void Awake() override;
  void Start() override;
  /// The button's click.
  virtual void OnClick() {}

  /// "RespondTo" ("win" | "lose" | "both"). Subclasses with fields of their own call this one.
  void ReadFields(FieldReader& reader) override;

 private:
  ClickBinding click_;
};
