/*
 * Combines plain UI nodes with the game components that act on their clicks, so that scene
 * builders get a home button or a popup from one call.
 */
#include "scenes/scene_buttons.h"

#include "menus/btn_back_to_main.h"
#include "menus/scene_ui.h"
#include "platform/core/game_object.h"
#include "screens/btn_close_reward.h"

namespace scene_ui {

GameObject* HomeButton(World& world, GameObject* canvas) {
  GameObject* home = RoundButton(world, "BtnHome", canvas, kTopLeft, {110, -110}, {140, 140}, "", "icon-home");
  home->AddComponent<BtnBackToMain>();
  return home;
}

GameObject* Popup(World& world, const std::string& name, GameObject* canvas, Vec2 panelSize, float dim) {
  GameObject* popup = FullNode(world, name, canvas);
  Picture(popup, "", {0, 0, 0, dim});
  GameObject* panel = Node(world, "Panel", popup, kCentre, {0, 0}, panelSize);
  Picture(panel, "panel", kPanel);
  GameObject* close = RoundButton(world, "BtnClose", panel, kBottom, {0, 110}, {320, 120}, "OK");
  // The close button gets the popup's root and not just the panel, so the backdrop goes away with
  // it.
  close->AddComponent<BtnCloseReward>()->m_Popup = popup;
  // Starts hidden; the caller keeps the returned root to show it.
  popup->SetActive(false);
  return popup;
}

}  // namespace scene_ui
