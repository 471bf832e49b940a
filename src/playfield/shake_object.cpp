/*
 * Alternates rest and bobbing with two counters: currentDelay fills first, then currentDuration,
 * and the end of a spell zeroes both.
 */
#include "playfield/shake_object.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/world.h"
#include "storage/game_settings.h"

void ShakeObject::Start() {
  shakePos = originPos;
  still = GameSettings::StoredReducedMotion();
}

void ShakeObject::Update() {
  if (still) return;
  const float dt = Time::DeltaTime();
  if (currentDelay < delay) {
    currentDelay += dt;
    return;
  }
  // The offset accumulates from frame to frame: a swing, not a position.
  const float t = static_cast<float>(Time::GameTime());
  // The step is per frame and not scaled by dt: ten frames with the sine near 1 and amount 0.01
  // raise it about 0.1.
  shakePos.y += std::sin(t * speed) * amount;
  gameObject()->SetLocalPosition(shakePos);
  currentDuration += dt;
  if (currentDuration >= duration) {
    currentDelay = 0.0f;
    currentDuration = 0.0f;
    // Dropping the accumulated sum keeps one spell's drift out of the next.
    shakePos = originPos;
    gameObject()->SetLocalPosition(originPos);
  }
}

void ShakeObject::ReadFields(FieldReader& reader) {
  reader.Read("speed", speed);
  reader.Read("amount", amount);
  reader.Read("duration", duration);
  reader.Read("delay", delay);
  reader.Read("originPos", originPos);
}
