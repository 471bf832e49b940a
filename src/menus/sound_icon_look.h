#pragma once
// The menu's SOUND button shows the speaker of the stored choice: on while the sound is on, crossed out
// while it is muted. Follows the store every frame, so a change in the settings panel shows at once.
#include <string>

#include "platform/component.h"

class SoundIconLook : public Component {
 public:
  std::string onSprite = "icon-sound-on";
  std::string offSprite = "icon-sound-off";

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

  /// "onSprite", "offSprite".
  void ReadFields(FieldReader& reader) override;

 private:
  void Apply();
};
