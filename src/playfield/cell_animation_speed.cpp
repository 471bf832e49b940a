/*
 * Sets the animator's playback speed once, at start; an object without an Animator gets an error
 * line and is otherwise left alone.
 */
#include "playfield/cell_animation_speed.h"

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/base/random.h"

void CellAnimationSpeed::Start() {
  m_Animator = GetComponent<Animator>();
  if (!m_Animator) {
    Log::Error("CellAnimationSpeed on " + gameObject()->Name() + " finds no Animator");
    return;
  }
  m_Animator->speed = Random::Range(kMinSpeed, kMaxSpeed);
}
