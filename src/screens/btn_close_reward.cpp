#include "screens/btn_close_reward.h"

#include "platform/component_registry.h"
#include "platform/game_object.h"

void BtnCloseReward::OnClick() {
  if (GameObject* popup = m_Popup.Get()) popup->SetActive(false);
}

void BtnCloseReward::ReadFields(FieldReader& reader) {
  BtnInGame::ReadFields(reader);
  reader.Read("m_Popup", m_Popup);
}
