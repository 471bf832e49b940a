#pragma once
// The world's UI service (World::System<UiSystem>(), made by the first canvas): it finds the UI node
// under the pointer before the playfield's colliders are asked, and keeps the frame's immediate-mode
// labels.
//
// Hit testing walks the active root canvases from the top (see Canvas) and, inside one, the nodes in
// reverse drawing order: a parent draws before its children, and later siblings draw over earlier
// ones. The first node under the point that is a raycast target (an enabled Graphic with
// raycastTarget, or a part that wants the pointer) stops the search; the press goes to the nearest
// object from there up to the canvas that has a part wanting the pointer (a Button under its label),
// or, when there is none, to the target itself, where it ends unused.
//
// It marks the Selectable under the pointer as hovered (Selectable::IsHovered), from the first
// pointer event on; a run without a pointer never hit-tests for it. The hover is tested again only
// when the pointer moved or something the test reads changed (a node shown, hidden, moved, resized,
// reordered or enabled; a component added or removed; the screen, the canvases' scale or order).
// Such changes bump the UI generation (GameObject::UiGeneration) or the world's components version
// (the screen's size is compared); only then does a walk over the UI trees, which computes no
// rectangle, find whether the test's inputs really differ. A frame with no such change walks nothing,
// and neither does a move or scale of a part with nothing under it that takes a press (a label's pop),
// which cannot change what a press hits. It also runs the keyboard's focus (see KeyFocus).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"

class Canvas;
class Graphic;
class RectTransform;
class Selectable;

/// One label of the immediate-mode GUI, in screen pixels from the top-left corner (y down).
struct GuiLabel {
  Rect rect;
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color color = Color::White();
};

class UiSystem : public WorldSystem, public PointerHitTester {
 public:
  static constexpr int kHitPriority = 100;  // above the physics colliders (0)

  explicit UiSystem(World& world);
  ~UiSystem() override;

  /// Active and enabled root canvases, bottom first (the order they are drawn in).
  std::vector<Canvas*> CanvasesInDrawOrder() const;
  /// CanvasesInDrawOrder into `canvases`, which keeps its storage.
  void OrderCanvases(std::vector<Canvas*>& canvases) const;

  // PointerHitTester: the object that takes a press at `screen` (pixels, y down), or nullptr.
  int Priority() const override { return kHitPriority; }
  GameObject* HitTest(Vec2 screen) override;

  /// Moves the hover to the control under the pointer, then reads the focus keys.
  void Update() override;
  /// The control the pointer rests over, or nullptr.
  Selectable* Hovered() const;
  /// Hit tests made for the hover so far.
  uint64_t HoverTests() const { return hoverTests_; }
  /// The keyboard's focus.
  KeyFocus& Focus() { return focus_; }
  const KeyFocus& Focus() const { return focus_; }

  /// Adds a label to this frame's immediate-mode GUI.
  void AddGuiLabel(GuiLabel label);
  /// The labels added during the current frame, in call order.
  const std::vector<GuiLabel>& GuiLabels() const;

 private:
  struct NodeMark {
    const GameObject* node = nullptr;
    const RectTransform* rect = nullptr;
    const Selectable* control = nullptr;
    uint32_t graphicsBegin = 0;  // into graphics_
    uint32_t graphicsCount = 0;
    // What the hit test reads of the node (and, for a root, of its canvas) as the last walk found it,
    // folded into one word: which components are enabled, which graphics take the pointer, whether
    // the control is interactable, which children are active, and, when something in its subtree
    // could take a press, the local position and scale and the rectangle.
    uint64_t state = 0;
    uint64_t shape = 0;  // the same for the node's own place (position, scale, rectangle)
  };
  struct Box {  // canvas units, edges included
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  /// Whether anything the hit test reads may have changed since the last walk (no walk needed).
  bool MayHaveChanged() const;
  /// Walks the UI trees; true when anything the hit test reads differs from the last walk.
  bool UiChanged();
  /// Marks `node` and its subtree; true when something in it could take a press.
  bool MarkNode(GameObject& node, const Canvas* root);
  /// The canvas rectangle around the raycast targets of `node`'s subtree (its frame given); false
  /// when there is none.
  bool TargetBounds(const GameObject& node, const UiFrame& frame, Box& bounds) const;
  /// The last walk found only one node's place changed, and the pointer at `screen` lies over its
  /// targets neither now nor before.
  bool MovedAwayFromPointer(Vec2 screen) const;

  World& world_;
  KeyFocus focus_;
  bool pointerSeen_ = false;
  bool wasHeld_ = false;
  bool hoverKnown_ = false;  // the hover matches lastPointer_ and the UI as last walked
  Vec2 lastPointer_;
  uint64_t hoverTests_ = 0;
  std::vector<NodeMark> marks_;
  std::vector<const Graphic*> graphics_;
  size_t markAt_ = 0;
  const GameObject* walkRing_ = nullptr;
  bool marksDiffer_ = false;
  uint64_t marksVersion_ = ~uint64_t{0};
  bool marksValid_ = false;  // marks_ hold the last walk
  uint64_t walkedGeneration_ = 0;  // the UI generation the last walk saw
  int walkedWidth_ = 0, walkedHeight_ = 0;  // the screen at the last walk
  const GameObject* movedNode_ = nullptr;  // during a walk: the first node whose place changed
  size_t movedCount_ = 0;
  // The node that alone moved in the last walks, and its targets' bounds then (canvas units); kept
  // only while each walk finds it alone changed, so the bounds before are those of the hover's UI.
  const GameObject* boundsNode_ = nullptr;
  Box bounds_;
  Box boundsBefore_;
  bool movedAlone_ = false;  // the last walk found only boundsNode_ moved, and had its bounds before
  Ref<Selectable> hovered_;
  std::vector<Canvas*> hitCanvases_;
  mutable std::vector<Canvas*> allCanvases_;
  mutable uint64_t canvasesVersion_ = ~uint64_t{0};
  std::vector<GuiLabel> guiLabels_;
  uint64_t guiFrame_ = 0;
};

/// Immediate-mode GUI: a part that wants a label on screen adds it every frame (in Update or
/// LateUpdate); the renderer draws the labels of the frame.
class Gui {
 public:
  /// `rect` in screen pixels from the top-left corner (y down).
  static void Label(Rect rect, std::string text, int fontSize, TextAnchor alignment, Color color);
};
