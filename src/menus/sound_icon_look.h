#pragma once
// The menu's SOUND button shows the speaker of the stored choice: on while the sound is on, crossed out
// while it is muted. Reads the store at start and again whenever the master volume changes (the
// settings panel sets both together), so a change shows at once without a store read every frame.
#include <string>

#include "platform/core/component.h"

class SoundIconLook : public Component {
 public:
  std::string onSprite = "icon-sound-on";
  std::string offSprite = "icon-sound-off";

  void Start() override;
  void LateUpdate() override;

  /// "onSprite", "offSprite".
  void ReadFields(FieldReader& reader) override;

 private:
  void Apply();
  float volume_ = -1.0f;  // the master volume at the last read
};
