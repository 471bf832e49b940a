#pragma once
// The game scene's keyboard and window pause: Esc (or P, a controller's Start) opens the pause panel
// where the pause button would (phase Begin or Running) and closes it again, resuming the game; Esc
// first cancels an aim held (KeyAim) and closes the topmost panel shown over the pause panel (its
// settings, their help); a window that loses the input focus pauses the game with the panel shown.
// Regaining the focus leaves it paused: the player resumes.
#include <vector>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class BtnPause;

class PauseKeys : public Component {
 public:
  Ref<BtnPause> pauseButton;  // the HUD's pause button, whose rules and panel are used
  std::vector<Ref<GameObject>> overPanels;  // panels over the pause panel that Esc closes first, topmost first

  /// Esc: BtnPause::Resume while its panel is shown, else BtnPause::OpenPanel.
  void Update() override;
  /// Focus lost: BtnPause::OpenPanel. Focus gained: nothing.
  void OnApplicationFocus(bool hasFocus) override;
};
