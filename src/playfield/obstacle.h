#pragma once
// A solid object the ball bounces off (the bounce is the ball's own); it glows for 0.1 s when touched.
#include <string>

#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "playfield/entity.h"

class Obstacle : public Entity {
 public:
  static constexpr float kGlowSeconds = 0.1f;  // game time

  Ref<SpriteRenderer> sprite;  // shows the obstacle; the object's own renderer when the template names none
  std::string spriteOrigin;    // normal look
  std::string glowSprite;      // look while glowing

  void Awake() override;
  /// Any touch, in any phase of the level, is a hit.
  void OnCollisionEnter2D(const Collision2D& collision) override;

  /// Entity's fields + "sprite" (child path), "spriteOrigin", "glowSprite".
  void ReadFields(FieldReader& reader) override;

 protected:
  /// Shows the glow, and the normal look again 0.1 s later. Timers are not cancelled: after quick
  /// touches the glow ends 0.1 s after the first.
  virtual void Hit();
  virtual void ChangeSpriteState();

  void Show(const std::string& look);
};
