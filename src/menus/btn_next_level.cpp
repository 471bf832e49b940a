#include "menus/btn_next_level.h"

#include "platform/ui/button.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "play/game_controller.h"
#include "round/game_session.h"
#include "round/game_value.h"
#include "storage/scene_names.h"

void BtnNextLevel::Start() {
  BtnInGame::Start();
  if (GameValue::Current().LevelOrder == Constants::MAX_LEVEL && !endingObj)
    if (Button* button = GetComponent<Button>()) button->interactable = false;
}

void BtnNextLevel::OnClick() {
  if (GameObject* ending = endingObj.Get(); ending != nullptr && GameValue::Current().LevelOrder >= Constants::MAX_LEVEL) {
    ending->SetActive(true);
    return;
  }
  GameValue::Current().LevelOrder += 1;
  GameSession::Current().isRestart = false;
  World::Current().LoadScene(kGameScene);
}
