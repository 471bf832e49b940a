/*
 * Marks the recorded launch for replay and reloads the game scene; the mark is set before the load
 * so that the scene can find it.
 */
#include "menus/btn_replay.h"

#include "platform/base/log.h"
#include "platform/core/world.h"
#include "round/game_value.h"
#include "storage/scene_names.h"

void BtnReplay::OnClick() {
  Log::Debug("-- BtnReplay.OnClick() --");
  if (GameValue::Current().replayData == nullptr) {
    Log::Error("BtnReplay: no launch has been recorded yet, nothing to replay");
    return;
  }
  GameValue::Current().replayData->isPlayReplay = true;
  World::Current().LoadScene(kGameScene);
}
