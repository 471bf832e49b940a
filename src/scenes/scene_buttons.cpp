/*
 * Supplies two ready-made pieces for scenes: a home button, and a dimmed popup with an OK button
 * that starts hidden.
 */
#include "scenes/scene_buttons.h"

#include "menus/btn_back_to_main.h"
#include "menus/scene_ui.h"
#include "platform/core/game_object.h"
#include "screens/btn_close_reward.h"

namespace scene_ui {

// Returned so that a scene can also hand it to its back key.
GameObject* HomeButton(World& world, GameObject* canvas) {
  GameObject* home = MakeButton(world, "BtnHome", canvas, kTopLeft, {110, -110}, {140, 140}, {.icon = "icon-home"});
  home->AddComponent<BtnBackToMain>();
  return home;
}

// The caller fills the child named "Panel" and activates the returned root to show it. The dim
// value is the alpha of the black backdrop.
GameObject* Popup(World& world, const std::string& name, GameObject* canvas, Vec2 panelSize, float dim) {
  const Panel shape =
      MakePanel(world, name, canvas, {.boxSize = panelSize, .backdrop = {0, 0, 0, dim}, .boxColor = kPanel, .boxName = "Panel"});
  GameObject* popup = shape.root;
  GameObject* close = MakeButton(world, "BtnClose", shape.box, kBottom, {0, 110}, {320, 120}, {.caption = "OK"});
  close->AddComponent<BtnCloseReward>()->m_Popup = popup;
  popup->SetActive(false);
  return popup;
}

}  // namespace scene_ui
