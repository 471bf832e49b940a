#pragma once
// Plain state of a sprite animation, drawn later by the renderer: which clip plays and how fast.
// The clip plays while the component is enabled.
#include <string>

#include "platform/core/component.h"

class Animator : public Component {
 public:
  std::string clip;    // name of the clip (a sprite-sheet sequence), "" for none
  float speed = 1.0f;  // playback rate, 1 is the clip's own pace

  /// "clip", "speed".
  void ReadFields(FieldReader& reader) override;
};
