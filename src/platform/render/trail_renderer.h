#pragma once
// Plain state of a trail drawn behind a moving object: its colours from head to tail, its width and
// how long a point of it lasts. Drawn while the component is enabled; the renderer keeps the points.
#include "platform/core/component.h"
#include "platform/base/math.h"

class TrailRenderer : public Component {
 public:
  Color startColor = Color::White();  // at the object
  Color endColor = Color::White();    // at the tail
  float startWidth = 0.2f;            // world units, at the object
  float endWidth = 0.0f;              // world units, at the tail
  float time = 0.3f;                  // seconds of game time a point of the trail lasts
  int sortingOrder = 0;               // higher draws on top

  /// "startColor", "endColor", "startWidth", "endWidth", "time", "sortingOrder".
  void ReadFields(FieldReader& reader) override;
};
