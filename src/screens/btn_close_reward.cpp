/*
 * Hides the popup that m_Popup refers to; with an empty reference a click does nothing.
 */
#include "screens/btn_close_reward.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

void BtnCloseReward::OnClick() {
  if (GameObject* popup = m_Popup.Get()) popup->SetActive(false);
}

void BtnCloseReward::ReadFields(FieldReader& reader) {
  BtnInGame::ReadFields(reader);
  reader.Read("m_Popup", m_Popup);
}
