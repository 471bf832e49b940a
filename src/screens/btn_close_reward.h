#pragma once
// The small button that closes a reward popup.
#include "menus/btn_in_game.h"
#include "platform/base/object_ref.h"

class BtnCloseReward : public BtnInGame {
 public:
  Ref<GameObject> m_Popup;  // the popup it closes

  /// Hides m_Popup.
  void OnClick() override;

  /// "RespondTo", "m_Popup".
  void ReadFields(FieldReader& reader) override;
};
