/*
 * With no live level controller in this world, the touch does nothing.
 */
#include "playfield/hole.h"

#include "round/round_state.h"

void Hole::OnTriggerEnter2D(Collider2D&) {
  if (RoundState* round = RoundState::Live(world())) round->IntoTheHole();
}
