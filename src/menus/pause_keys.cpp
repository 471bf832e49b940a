/*
 * Turns Esc and a lost window focus into calls on the linked pause button, which is asked for the
 * panel's state on every press.
 */
#include "menus/pause_keys.h"

#include "menus/btn_pause.h"
#include "platform/core/world.h"

void PauseKeys::Update() {
  if (!world().GetKeyDown(Key::Escape)) return;
  BtnPause* button = pauseButton.Get();
  if (button == nullptr) return;
  if (button->PanelShown())
    button->Resume();
  else
    button->OpenPanel();
}

void PauseKeys::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) return;
  if (BtnPause* button = pauseButton.Get()) button->OpenPanel();
}
