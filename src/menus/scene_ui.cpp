/*
 * Assembles screens from game objects and UI components. Node and FullNode make the placed
 * rectangles, Label and Picture put content on an existing node, and RoundButton combines all
 * four. The builders keep no state of their own, and each returns what it made so that the caller
 * can adjust it or hang children on it.
 */
#include "menus/scene_ui.h"

#include <algorithm>
#include <utility>

#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/render/backdrop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"

namespace scene_ui {

GameObject* MakeCamera(World& world) {
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->SetLocalPosition({0, 0, -10});
  camera->AddComponent<Camera>();
  return camera;
}

GameObject* MakeCanvas(World& world) {
  GameObject* canvas = world.CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  // 1 scales by height alone: a screen 2160 high draws each unit at 2160 / 1920 = 1.125 pixels,
  // whatever its width.
  scaler->matchWidthOrHeight = 1.0f;
  // Made before anything else on the canvas, so nodes added later are drawn over it.
  GameObject* backdrop = FullNode(world, "Background", canvas);
  Picture(backdrop, "background");
  backdrop->AddComponent<Backdrop>();  // the tile repeats under the letterbox bars
  return canvas;
}

GameObject* Node(World& world, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* node = world.CreateGameObject(name, parent);
  auto* rect = node->AddComponent<RectTransform>();
  // Both anchors on one point make the size delta the node's real size, independent of the
  // parent's. With kTop and position {0, -100} the pivot lies 100 units below the middle of the
  // parent's top edge.
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return node;
}

GameObject* FullNode(World& world, const std::string& name, GameObject* parent) {
  GameObject* node = world.CreateGameObject(name, parent);
  node->AddComponent<RectTransform>()->Stretch();
  return node;
}

Text* Label(GameObject* node, std::string text, int fontSize, Color color) {
  auto* label = node->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = color;
  return label;
}

Image* Picture(GameObject* node, std::string sprite, Color color, bool takesPresses) {
  auto* image = node->AddComponent<Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  image->raycastTarget = takesPresses;
  return image;
}

GameObject* RoundButton(World& world, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
                        Vec2 size, const std::string& caption, const std::string& icon) {
  GameObject* node = Node(world, name, parent, anchor, position, size);
  Picture(node, "button-round");
  node->AddComponent<Button>();
  if (!icon.empty()) {
    // The smaller side keeps the icon square and inside the button: a 200 x 160 button gets a 96
    // unit icon and, below, a caption of font size 64.
    const float side = std::min(size.x, size.y) * 0.6f;
    // The icon takes no presses, so it does not cover the button's own picture.
    Picture(Node(world, "Icon", node, kCentre, {0, 0}, {side, side}), icon, Color::White(), false);
  }
  if (!caption.empty()) Label(FullNode(world, "Caption", node), caption, static_cast<int>(size.y * 0.4f));
  return node;
}

}  // namespace scene_ui
