#pragma once
// An obstacle with a durability: each touch costs a point, flashes a glow, plays a burst and then
// shows a damaged look; the last point breaks it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/particle_effect.h"
#include "playfield/obstacle.h"

class Brick : public Obstacle {
 public:
  std::int32_t durability = 1;           // touches left before the brick breaks
  std::vector<std::string> colors;       // damaged looks: with d points left, entry (size - d)
  std::vector<std::string> glow;         // flash looks: with d points left, entry d for 0.1 s
  std::vector<std::string> effectCores;  // burst templates by resource path: entry d, entry 0 on breaking
  std::vector<Ref<ParticleEffect>> Effects;  // scene copies of effectCores, same order; they outlive the brick

  /// Makes the burst copies at the brick's local position, with no parent.
  void Start() override;
  /// A broken brick leaves here, at the first physics step after its last touch.
  void FixedUpdate() override;
  /// Sets the points left (1 or more; a replay putting a launch back) and shows the matching look.
  void SetDurability(std::int32_t points);

  /// Obstacle's fields + "durability" (at least 1), "colors" (at least durability - 1 entries),
  /// "glow" and "effectCores" (at least durability entries each).
  void ReadFields(FieldReader& reader) override;

 protected:
  /// Loses a point: breaks at 0 (burst 0, gone before the next physics step), otherwise glow d and
  /// burst d, then the damaged look 0.1 s later. A breaking brick takes no more touches.
  void Hit() override;
  /// Shows the damaged look for the durability left now; nothing once broken.
  void ChangeSpriteState() override;

 private:
  void PlayEffect(std::int32_t index);

  bool breaking_ = false;  // the last point is gone; the brick leaves at the next physics step
};
