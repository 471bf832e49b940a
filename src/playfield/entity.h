#pragma once
// Base of every object the level builder places: it sizes and turns the object from the level model.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/base/math.h"

class Entity : public Component {
 public:
  Vec2 defaultSize{1.0f, 1.0f};  // natural size of the template at scale 1, world units; both non-zero

  void Awake() override;

  /// Local scale becomes (targetSize.x / defaultSize.x, targetSize.y / defaultSize.y, 1); world units.
  void Scale(Vec2 targetSize);
  /// Turns the object by `angle` degrees (counter-clockwise) about its own axis; 0 changes nothing.
  void Rotate(float angle);

  /// "defaultSize": [w, h], both non-zero.
  void ReadFields(FieldReader& reader) override;

 protected:
  GameObject* Trans() const;

  Ref<GameObject> m_Trans;  // the object's own transform, taken when it is created
};
