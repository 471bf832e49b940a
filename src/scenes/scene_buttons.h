#pragma once
// The scene builders' buttons that carry a game component: the way home and the popup's close.
// Beside the plain UI nodes of menus/scene_ui.h, which the screens and menus use too.
#include <string>

#include "platform/base/math.h"

class World;
class GameObject;

namespace scene_ui {

/// The round "icon-home" button in the top-left corner that leads back to the main menu.
GameObject* HomeButton(World& world, GameObject* canvas);
/// A hidden popup: a dimming backdrop that takes every press, a panel, and a close button
/// (BtnCloseReward) that hides it. Returns the popup's root; its panel is the child "Panel".
GameObject* Popup(World& world, const std::string& name, GameObject* canvas, Vec2 panelSize, float dim);

}  // namespace scene_ui
