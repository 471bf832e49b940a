#pragma once
// The game scene's keyboard and window pause: Esc (or P, a controller's Start) opens the pause panel
// where the pause button would (phase Begin or Running) and closes it again, resuming the game; Esc
// first cancels an aim held (KeyAim) and closes a panel shown over the pause panel (its settings); a window that loses the input
// focus pauses the game with the panel shown. Regaining the focus leaves it paused: the player resumes.
#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class BtnPause;

class PauseKeys : public Component {
 public:
  Ref<BtnPause> pauseButton;  // the HUD's pause button, whose rules and panel are used
  Ref<GameObject> overPanel;  // a panel over the pause panel that Esc closes first; optional

  /// Esc: BtnPause::Resume while its panel is shown, else BtnPause::OpenPanel.
  void Update() override;
  /// Focus lost: BtnPause::OpenPanel. Focus gained: nothing.
  void OnApplicationFocus(bool hasFocus) override;
};
