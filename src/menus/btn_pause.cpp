/*
 * Pauses and resumes the level through the live GameController and shows or hides the pause panel
 * to go with it. OnClick and OpenPanel both pass CanPause before they touch the controller, while
 * Resume asks only that one exists.
 */
#include "menus/btn_pause.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "play/game_controller.h"

namespace {
// Looked up only if it exists: a stand-in controller would try to load a level.
GameController* LiveController() { return GameController::HasInstance() ? GameController::Instance() : nullptr; }
}  // namespace

bool BtnPause::CanPause() {
  const GameController* controller = LiveController();
  if (controller == nullptr) return false;
  const GameState state = controller->CurrentState();
  return state == GameState::Begin || state == GameState::Running;
}

bool BtnPause::PanelShown() const {
  const GameObject* panel = pauseObj.Get();
  return panel != nullptr && panel->ActiveSelf();
}

void BtnPause::OnClick() {
  if (!CanPause()) return;
  // CanPause has just returned true, so LiveController is not null here.
  LiveController()->Pause();
  if (GameObject* panel = pauseObj.Get()) panel->SetActive(!panel->ActiveSelf());
}

void BtnPause::OpenPanel() {
  if (!CanPause() || PanelShown()) return;
  LiveController()->Pause();
  if (GameObject* panel = pauseObj.Get()) panel->SetActive(true);
}

void BtnPause::Resume() {
  if (GameController* controller = LiveController()) controller->UnPause();
  // The panel is hidden even when there is no controller to unpause.
  if (GameObject* panel = pauseObj.Get()) panel->SetActive(false);
}

void BtnPause::ReadFields(FieldReader& reader) {
  BtnInGame::ReadFields(reader);
  reader.Read("pauseObj", pauseObj);
}
