#include "menus/btn_next_level.h"

#include "platform/ui/button.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "storage/scene_names.h"

void BtnNextLevel::Start() {
  BtnInGame::Start();
  // A pack's last level and a level file have no next level; the game's own last has the ending.
  const bool mainGame = GameValue::Source.IsMainGame();
  const bool none = mainGame ? GameValue::LevelOrder == Constants::MAX_LEVEL && !endingObj
                             : GameValue::Source.NextLevel(GameValue::LevelOrder) == 0;
  if (none)
    if (Button* button = GetComponent<Button>()) button->interactable = false;
}

void BtnNextLevel::OnClick() {
  const bool mainGame = GameValue::Source.IsMainGame();
  if (GameObject* ending = endingObj.Get();
      mainGame && ending != nullptr && GameValue::LevelOrder >= Constants::MAX_LEVEL) {
    ending->SetActive(true);
    return;
  }
  const std::int32_t next = GameValue::Source.NextLevel(GameValue::LevelOrder);
  if (next == 0) return;
  GameValue::LevelOrder = next;
  GameController::isRestart = false;
  World::Current().LoadScene(kGameScene);
}
