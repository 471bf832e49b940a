#include "menus/btn_pause.h"

#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "play/game_controller.h"

void BtnPause::OnClick() {
  // Looked up only if it exists: a stand-in controller would try to load a level.
  GameController* controller = GameController::HasInstance() ? GameController::Instance() : nullptr;
  if (controller == nullptr) return;
  const GameState state = controller->CurrentState();
  if (state != GameState::Begin && state != GameState::Running) return;
  controller->Pause();
  if (GameObject* panel = pauseObj.Get()) panel->SetActive(!panel->ActiveSelf());
}

void BtnPause::ReadFields(FieldReader& reader) {
  BtnInGame::ReadFields(reader);
  reader.Read("pauseObj", pauseObj);
}
