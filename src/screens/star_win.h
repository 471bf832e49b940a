#pragma once
// One star of the win screen's row: it pops in (fades in while shrinking from twice its size)
// `duration` seconds after the star before it. Its node carries the star's image.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/tween/tween_ease.h"

class StarWin : public Component {
 public:
  static constexpr float kStartScale = 2.0f;

  float duration = 0.3f;               // seconds of the pop-in, and the spacing between stars
  Ease typeTween = Ease::OutBack;      // easing of the shrink
  std::int32_t value = 1;              // the star's number, 1 to 3

  /// Starts the pop-in, delayed by duration * (value - 1) seconds.
  void Start() override;
  /// Cancels the tweens of its node.
  void OnDisable() override;
  void OnDestroy() override;

  /// "duration", "typeTween" (an easing name such as "outBack"), "value".
  void ReadFields(FieldReader& reader) override;
};
