#include "play/play_components.h"

#include "platform/core/component_registry.h"
#include "platform/render/trail_renderer.h"
#include "play/game_controller.h"
#include "playfield/ball_controller.h"

void RegisterPlayComponents() {
  ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
  ComponentRegistry::Register<GameController>("GameController");
  ComponentRegistry::Register<BallController>("BallController");
}
