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
// Once a frame it marks the Selectable under the pointer as hovered (Selectable::IsHovered), from the
// first pointer event on; a run without a pointer never hit-tests for it.
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"

class Canvas;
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

  /// Moves the hover to the control under the pointer.
  void Update() override;
  /// The control the pointer rests over, or nullptr.
  Selectable* Hovered() const;

  /// Adds a label to this frame's immediate-mode GUI.
  void AddGuiLabel(GuiLabel label);
  /// The labels added during the current frame, in call order.
  const std::vector<GuiLabel>& GuiLabels() const;

 private:
  World& world_;
  bool pointerSeen_ = false;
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
