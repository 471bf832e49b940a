/*
 * Reloads the game scene as a restart; Restart is static, so it needs no button instance.
 */
#include "menus/btn_reset.h"

#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_session.h"
#include "storage/scene_names.h"

void BtnReset::OnClick() { Restart(); }

void BtnReset::Restart() {
  Time::SetTimeScale(1.0f);
  GameSession::Current().isRestart = true;
  World::Current().LoadScene(kGameScene);
}
