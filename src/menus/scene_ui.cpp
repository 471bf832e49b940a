/*
 * Builds cameras, canvases and UI nodes in code, in layers: Node and FullNode create a placed
 * node, Label and Picture put one component on it, and MakeButton, MakePanel and LoadingBar
 * combine these. A node is created under its parent at once, so the order of calls is the order of
 * the children. The builders keep no state; the caller gets pointers to what was made and wires up
 * the behaviour.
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
#include "platform/ui/slider.h"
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
  // 1 scales by height alone: the canvas stays 1920 units high and its width varies. A 1080 x 2160
  // screen has a scale of 1.125 and so is 960 units wide.
  scaler->matchWidthOrHeight = 1.0f;
  // Made first, so what the caller adds to the canvas later is drawn over it.
  GameObject* backdrop = FullNode(world, "Background", canvas);
  Picture(backdrop, "background");
  backdrop->AddComponent<Backdrop>();  // the tile repeats under the letterbox bars
  return canvas;
}

GameObject* Node(World& world, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* node = world.CreateGameObject(name, parent);
  auto* rect = node->AddComponent<RectTransform>();
  // With both anchors on one point the size delta is the node's full size, whatever the parent's
  // size.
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

GameObject* MakeButton(World& world, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
                       Vec2 size, const ButtonStyle& style) {
  GameObject* node = Node(world, name, parent, anchor, position, size);
  Picture(node, style.sprite);
  node->AddComponent<Button>();
  if (!style.icon.empty()) {
    // Taken from the smaller side so the icon stays square and inside the plate: a 440 x 119
    // button gets about 71 units.
    const float side = std::min(size.x, size.y) * style.iconShare;
    Picture(Node(world, "Icon", node, kCentre, {0, 0}, {side, side}), style.icon, Color::White(), false);
  }
  if (!style.caption.empty()) {
    // The fraction is dropped: a height of 119 gives 47.
    const int fontSize = style.captionSize > 0 ? style.captionSize : static_cast<int>(size.y * 0.4f);
    Label(FullNode(world, "Caption", node), style.caption, fontSize);
  }
  if (!style.under.empty()) {
    // Only the width has a fallback; a height of 0 in the style is used as it is.
    const Vec2 box{style.underSize.x > 0.0f ? style.underSize.x : size.x + 120.0f, style.underSize.y};
    Label(Node(world, "Name", node, kBottom, style.underPosition, box), style.under, style.underFontSize,
          style.underColor);
  }
  return node;
}

Panel MakePanel(World& world, const std::string& name, GameObject* parent, const PanelStyle& style) {
  GameObject* root = FullNode(world, name, parent);
  Picture(root, "", style.backdrop);
  // `content` gets the root with its backdrop already on it, and the node it returns becomes the
  // box's parent. The backdrop therefore still covers the whole parent when the box is confined to
  // a smaller area.
  GameObject* holder = style.content != nullptr ? style.content(world, root) : root;
  GameObject* box = Node(world, style.boxName, holder, kCentre, style.boxPosition, style.boxSize);
  Picture(box, "panel", style.boxColor);
  Text* title = nullptr;
  if (!style.title.empty())
    title = Label(Node(world, "Title", box, kTop, {0, style.titleTop}, style.titleBox), style.title, style.titleSize,
                  style.titleColor);
  return {root, box, title};
}

Slider* LoadingBar(World& world, GameObject* parent, Vec2 position, Vec2 size) {
  GameObject* node = Node(world, "Bar", parent, kCentre, position, size);
  Picture(node, "loading-bar-bg");
  auto* bar = node->AddComponent<Slider>();
  bar->interactable = false;
  // No listener is attached yet, so the fill is emptied separately below.
  bar->SetValueWithoutNotify(0.0f);
  Image* fill = Picture(FullNode(world, "Fill", node), "loading-bar-fill", Color::White(), false);
  fill->fillMethod = FillMethod::Horizontal;
  fill->SetFillAmount(0.0f);
  // The fill moves only through this notification; setting the slider with SetValueWithoutNotify
  // later would leave the picture behind.
  bar->onValueChanged.AddListener(fill, [image = Ref<Image>(fill)](float value) {
    if (Image* i = image.Get()) i->SetFillAmount(value);
  });
  return bar;
}

}  // namespace scene_ui
