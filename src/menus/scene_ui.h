#pragma once
// Small builders shared by the screens made in code (level select, shop, leaderboard, panels of the
// menu and the game): a camera, a canvas laid out for 1080 x 1920, and UI nodes placed by an anchor, a
// position and a size. Only the engine below them: the buttons with a game component (home, a popup's
// close) are the scene builders' (scenes/scene_buttons.h).
// Canvas units, y up; `position` is the pivot's offset from the anchor point.
#include <string>

#include "platform/base/math.h"

class World;
class GameObject;
class Text;
class Image;

namespace scene_ui {

inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1.0f};
inline constexpr Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr Vec2 kTopRight{1.0f, 1.0f};
inline constexpr Vec2 kBottom{0.5f, 0.0f};
inline constexpr Vec2 kLeft{0.0f, 0.5f};
inline constexpr Vec2 kRight{1.0f, 0.5f};

inline constexpr Color kGold{1.0f, 0.82f, 0.2f, 1.0f};
inline constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.7f};
inline constexpr Color kPanel{0.08f, 0.09f, 0.2f, 0.95f};

/// The main camera, tagged "MainCamera".
GameObject* MakeCamera(World& world);
/// A root canvas scaled from 1080 x 1920 (matching the height) with the "background" picture over it.
GameObject* MakeCanvas(World& world);
/// A node with a RectTransform of `size` at `position` from `anchor` in its parent.
GameObject* Node(World& world, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size);
/// A node stretched over its parent.
GameObject* FullNode(World& world, const std::string& name, GameObject* parent);
/// A centred label on `node`.
Text* Label(GameObject* node, std::string text, int fontSize, Color color = Color::White());
/// A picture on `node`; `takesPresses` keeps presses from what lies below.
Image* Picture(GameObject* node, std::string sprite, Color color = Color::White(), bool takesPresses = true);
/// A round button with an optional caption child ("Caption") and an optional icon child ("Icon").
GameObject* RoundButton(World& world, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
                        Vec2 size, const std::string& caption, const std::string& icon = "");

}  // namespace scene_ui
