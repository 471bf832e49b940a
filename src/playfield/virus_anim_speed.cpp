/*
 * Start only sets a timer; the animator is looked up when it fires, and an object without one gets
 * an error line at that point, not at start.
 */
#include "playfield/virus_anim_speed.h"

#include "platform/tween/animator.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/base/random.h"

void VirusAnimSpeed::Start() { Invoke(Random::Range(0.0f, kMaxDelay), [this] { StartAnim(); }); }

void VirusAnimSpeed::StartAnim() {
  Animator* animator = GetComponent<Animator>();
  if (animator == nullptr) {
    Log::Error("VirusAnimSpeed on " + gameObject()->Name() + " finds no Animator");
    return;
  }
  animator->SetEnabled(true);
}
