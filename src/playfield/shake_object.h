#pragma once
// Makes a decoration bob at intervals: it rests `delay` seconds, bobs for `duration` seconds, snaps
// back to `originPos` and starts over. Runs on the game clock, so it stands still while paused, and
// with reduced motion set it stays at rest.
#include "platform/core/component.h"
#include "platform/base/math.h"

class ShakeObject : public Component {
 public:
  float speed = 1.0f;     // angular speed of the bob, radians per second of game time
  float amount = 0.01f;   // height added per frame at full swing, world units
  float duration = 1.0f;  // seconds of one bobbing spell
  float delay = 1.0f;     // seconds of rest before each spell
  float currentDelay = 0.0f;
  float currentDuration = 0.0f;
  Vec3 originPos;         // local position at rest
  Vec3 shakePos;          // local position during a spell
  bool still = false;     // reduced motion: read from the settings when it starts

  void Start() override;
  void Update() override;

  /// "speed", "amount", "duration", "delay", "originPos".
  void ReadFields(FieldReader& reader) override;
};
