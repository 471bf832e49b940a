#pragma once
// A listener the headless play tools put on the objects of a level. It changes nothing: after the
// game's own components on its object have handled a physics report (or, on the watcher, after the
// level controller's physics step and after each frame's update) it asks its recorder to look at what
// changed. The game itself never carries one.
#include <cstdint>

#include "platform/core/component.h"

class PlayRecorder;

/// What a probe sits on.
enum class PlayProbeKind : std::uint8_t { Watcher, Ball, Crystal, Portal, Brick, Hole };

class PlayProbe : public Component {
 public:
  PlayRecorder* recorder = nullptr;  // outlives the probe (the tool owns both world and recorder)
  PlayProbeKind kind = PlayProbeKind::Watcher;

  /// Watcher only: after the level controller's step work (made before this probe).
  void FixedUpdate() override;
  /// Watcher only: after the controller's per-frame tests.
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnTriggerEnter2D(Collider2D& other) override;

 private:
  void Check();
};
