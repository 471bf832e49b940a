#pragma once
// The pause button: pauses the level (time scale 0) and flips the pause panel, but only while the
// level waits for a launch or the ball flies.
#include "menus/btn_in_game.h"
#include "platform/object_ref.h"

class BtnPause : public BtnInGame {
 public:
  Ref<GameObject> pauseObj;  // the pause panel

  /// In phase Begin or Running: GameController::Pause, then show the panel if hidden, else hide it.
  void OnClick() override;

  /// "RespondTo", "pauseObj".
  void ReadFields(FieldReader& reader) override;
};
