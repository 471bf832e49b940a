#pragma once
// Plain state of a sprite on an object, drawn later by the renderer: which sprite, its tint, its size
// at scale 1 and its drawing order. Shown while the component is enabled.
#include <string>

#include "platform/core/component.h"
#include "platform/base/math.h"

class SpriteRenderer : public Component {
 public:
  std::string sprite;            // sprite name, "" shows nothing
  Color color = Color::White();  // tint, multiplies the sprite's colours
  int sortingOrder = 0;          // higher draws on top
  Vec2 size{1.0f, 1.0f};         // world units at scale 1, centred on the object
  Vec2 textureOffset;            // texture scroll in texture widths/heights (tiled sprites)

  /// "sprite", "color", "sortingOrder", "size", "textureOffset".
  void ReadFields(FieldReader& reader) override;
};
