#include "play/play_components.h"

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/render/trail_renderer.h"
#include "play/game_controller.h"
#include "playfield/ball_controller.h"
#include "services/ad_manager.h"

void RegisterPlayComponents() {
  ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
  ComponentRegistry::Register<GameController>("GameController");
  ComponentRegistry::Register<BallController>("BallController");
  // The rewarded videos of the result screens pay through the controller. Instance() would make a
  // bare controller outside the game scene; only a live one is asked.
  AdManager::SetRewardReceiver(TypeReward::Money, [] {
    if (GameController::HasInstance())
      GameController::Instance()->BonusMoney();
    else
      Log::Error("AdManager: no game controller to pay the money bonus again");
  });
  AdManager::SetRewardReceiver(TypeReward::Bounce, [] {
    if (GameController::HasInstance())
      GameController::Instance()->BonusBounce();
    else
      Log::Error("AdManager: no game controller to revive the attempt");
  });
}
