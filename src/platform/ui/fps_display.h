#pragma once
// A developer overlay in the top-left corner: the smoothed frame time and frame rate, in real time
// (the game's time scale does not slow it). F3 shows or hides it.
#include <string>

#include "platform/core/component.h"

class FPSDisplay : public Component {
 public:
  float deltaTime = 0.0f;  // smoothed real frame time, seconds
  bool shown = true;       // whether the label is drawn

  /// The label text for a smoothed frame time: "16.7 ms (60 fps)".
  static std::string Format(float deltaTime);

  void Update() override;
  /// "shown".
  void ReadFields(FieldReader& reader) override;
};
