/*
 * Moves on to the level that the current level source names as next, or shows the ending after the
 * main game's last level. Start decides whether the button can be used and OnClick decides again
 * what to do, both from GameValue's LevelOrder and Source, so a rule changed in one must be
 * changed in the other.
 */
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
  // A pack's last level and a level file have no next level; the game's own last has the ending.
  GameValue& values = GameValue::Current();
  const bool mainGame = values.Source.IsMainGame();
  const bool none = mainGame ? values.LevelOrder == Constants::MAX_LEVEL && !endingObj
                             : values.Source.NextLevel(values.LevelOrder) == 0;
  if (none)
    if (Button* button = GetComponent<Button>()) button->interactable = false;
}

void BtnNextLevel::OnClick() {
  GameValue& values = GameValue::Current();
  const bool mainGame = values.Source.IsMainGame();
  if (GameObject* ending = endingObj.Get(); mainGame && ending != nullptr && values.LevelOrder >= Constants::MAX_LEVEL) {
    ending->SetActive(true);
    return;
  }
  const std::int32_t next = values.Source.NextLevel(values.LevelOrder);
  // 0 means no next level: LevelOrder and the session stay untouched.
  if (next == 0) return;
  // Set before the load, so the game scene starts with the new level.
  values.LevelOrder = next;
  GameSession::Current().isRestart = false;
  GameSession::Current().openedByPlayer = true;
  World::Current().LoadScene(kGameScene);
}
