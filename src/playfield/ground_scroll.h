#pragma once
// Scrolls a tiled texture sideways: the renderer's texture offset moves by `Speed` texture widths per
// second of game time and wraps so that it stays between -1 and 0 (for a positive speed).
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/render/sprite_renderer.h"

class GroundScroll : public Component {
 public:
  float Speed = 0.25f;  // texture widths per second
  Vec2 offset;          // current texture offset; only x changes

  void Awake() override;
  void Update() override;

  /// "Speed".
  void ReadFields(FieldReader& reader) override;

 private:
  Ref<SpriteRenderer> m_Rend;
};
