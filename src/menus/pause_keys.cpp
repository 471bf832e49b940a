/*
 * Turns Esc, P and a lost window focus into calls on the pause button, which must be set for any
 * of them to act.
 */
#include "menus/pause_keys.h"

#include "input/key_aim.h"
#include "menus/btn_pause.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

void PauseKeys::Update() {
  World& w = world();
  const bool escape = w.GetKeyDown(Key::Escape);
  if (!escape && !w.GetKeyDown(Key::P)) return;
  BtnPause* button = pauseButton.Get();
  if (button == nullptr) return;
  // Esc drops an aim in progress first (KeyAim's own), and closes a panel over the pause panel.
  if (escape) {
    // Only one thing is undone per press, in this order: the aim, the first active panel in
    // overPanels, then the pause panel. P skips this block.
    if (const KeyAim* aim = w.FindObjectOfType<KeyAim>(); aim != nullptr && aim->TakesEscape()) return;
    for (const Ref<GameObject>& panel : overPanels)
      if (GameObject* over = panel.Get(); over != nullptr && over->ActiveSelf()) {
        over->SetActive(false);
        return;
      }
  }
  if (button->PanelShown())
    button->Resume();
  else
    button->OpenPanel();
}

void PauseKeys::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) return;
  if (BtnPause* button = pauseButton.Get()) button->OpenPanel();
}
