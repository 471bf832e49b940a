#include "playfield/hole.h"

#include "play/game_controller.h"

void Hole::OnTriggerEnter2D(Collider2D&) {
  if (GameController* controller = GameController::Instance()) controller->IntoTheHole();
}
