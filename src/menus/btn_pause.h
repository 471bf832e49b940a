#pragma once
// The pause button: pauses the level (time scale 0) and flips the pause panel, but only while the
// level waits for a launch or the ball flies. Esc and a lost window focus use the same rules
// (PauseKeys), and the panel's resume control calls Resume.
#include "menus/btn_in_game.h"
#include "platform/base/object_ref.h"

class BtnPause : public BtnInGame {
 public:
  Ref<GameObject> pauseObj;  // the pause panel

  /// In phase Begin or Running: GameController::Pause, then show the panel if hidden, else hide it.
  void OnClick() override;

  /// A level controller exists and is in phase Begin or Running.
  static bool CanPause();
  /// The pause panel is shown.
  bool PanelShown() const;
  /// Pauses and shows the panel when CanPause and the panel is hidden; otherwise nothing.
  void OpenPanel();
  /// GameController::UnPause and hides the panel.
  void Resume();

  /// "RespondTo", "pauseObj".
  void ReadFields(FieldReader& reader) override;
};
