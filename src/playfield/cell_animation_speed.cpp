#include "playfield/cell_animation_speed.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"

void CellAnimationSpeed::Start() {
  m_Animator = GetComponent<Animator>();
  if (!m_Animator) {
    Log::Error("CellAnimationSpeed on " + gameObject()->Name() + " finds no Animator");
    return;
  }
  m_Animator->speed = Random::Range(kMinSpeed, kMaxSpeed);
}
