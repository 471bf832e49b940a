#pragma once
// Small builders shared by the screens made in code (level select, shop, leaderboard, panels of the
// menu and the game): a camera, a canvas laid out for 1080 x 1920, UI nodes placed by an anchor, a
// position and a size, and the three pieces every screen repeats: a panel, a loading bar and a button.
// Only the engine below them: the buttons with a game component (home, a popup's close) are the scene
// builders' (scenes/scene_buttons.h).
// Canvas units, y up; `position` is the pivot's offset from the anchor point.
#include <string>

#include "platform/base/math.h"

class World;
class GameObject;
class Text;
class Image;
class Slider;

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
inline constexpr Color kPanel{0.08f, 0.09f, 0.2f, 1.0f};  // opaque: nothing beneath reads through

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
/// How a button looks: its plate, and optional children in this order: an icon ("Icon", centred, a
/// share of the smaller side), a caption ("Caption", over the whole button) and a name under it ("Name").
struct ButtonStyle {
  std::string sprite = "button-round";
  std::string icon{};
  float iconShare = 0.6f;
  std::string caption{};
  int captionSize = 0;  // 0: 0.4 of the button's height
  std::string under{};
  Vec2 underPosition{0, -40};  // from the button's bottom edge
  Vec2 underSize{0, 60};       // a width of 0: the button's width and 120 more
  int underFontSize = 40;
  Color underColor{1.0f, 1.0f, 1.0f, 0.8f};
};
/// A button node of `size`: its plate picture, a Button, and what `style` adds on it.
GameObject* MakeButton(World& world, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
                       Vec2 size, const ButtonStyle& style = {});

/// How a panel looks: a backdrop over its whole parent that takes every press, and a box on it.
struct PanelStyle {
  Vec2 boxSize;
  Vec2 boxPosition{0, 0};  // from the centre
  Color backdrop = kDim;
  Color boxColor = Color::White();  // the "panel" picture's tint
  std::string boxName = "Box";
  /// Where the box goes inside the panel's root (a safe area, say); the root itself when null.
  GameObject* (*content)(World& world, GameObject* root) = nullptr;
  /// The title, the box's first child ("Title"); none when empty.
  std::string title{};
  int titleSize = 76;
  Color titleColor = kGold;
  float titleTop = -110.0f;  // the title's centre from the box's top edge
  Vec2 titleBox{600, 110};
};
struct Panel {
  GameObject* root;  // stretched over the parent, with the backdrop
  GameObject* box;
  Text* title;  // nullptr without one
};
/// A panel named `name` over `parent`; shown as it is made, the caller hides it when it should wait.
Panel MakePanel(World& world, const std::string& name, GameObject* parent, const PanelStyle& style);

/// A loading bar ("Bar") of `size` at `position` from the centre: its track, and a fill ("Fill") that
/// follows the returned slider's value, 0 to 1. It starts empty and takes no drags.
Slider* LoadingBar(World& world, GameObject* parent, Vec2 position, Vec2 size);

}  // namespace scene_ui
