#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_graphic.h"

namespace {
bool WantsPointerNow(const GameObject& node) {
  bool wants = false;
  node.ForEachComponent([&](Component& c) { wants = wants || (c.WantsPointer() && c.IsActiveAndEnabled()); });
  return wants;
}

bool IsRaycastTarget(const GameObject& node) {
  bool target = false;
  node.ForEachComponent([&](Component& c) {
    if (target || !c.IsActiveAndEnabled()) return;
    if (c.WantsPointer()) target = true;
    if (auto* g = dynamic_cast<Graphic*>(&c); g != nullptr && g->raycastTarget) target = true;
  });
  return target;
}

// The topmost raycast target under `p` (canvas units) in the subtree of `node`, whose frame is given.
GameObject* HitNode(GameObject& node, const UiFrame& frame, Vec2 p) {
  if (!node.ActiveInHierarchy()) return nullptr;
  const auto& children = node.Children();
  for (size_t i = children.size(); i-- > 0;) {
    GameObject& child = *children[i];
    if (!child.ActiveInHierarchy()) continue;
    if (GameObject* hit = HitNode(child, frame.Child(child), p)) return hit;
  }
  // The rectangle first: it is cheap, and most nodes are not under the pointer.
  return RectContains(frame.CanvasRect(), p) && IsRaycastTarget(node) ? &node : nullptr;
}
}  // namespace

UiSystem::UiSystem(World& world) : world_(world) { world_.AddPointerHitTester(this); }

UiSystem::~UiSystem() { world_.RemovePointerHitTester(this); }

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
  std::vector<Canvas*> canvases;
  OrderCanvases(canvases);
  return canvases;
}

void UiSystem::OrderCanvases(std::vector<Canvas*>& canvases) const {
  // Every canvas, active or not, found again only when components come or go.
  if (canvasesVersion_ != world_.ComponentsVersion()) {
    world_.FindObjectsOfType<Canvas>(allCanvases_, true);
    canvasesVersion_ = world_.ComponentsVersion();
  }
  canvases.clear();
  for (Canvas* c : allCanvases_)
    if (c->IsActiveAndEnabled() && c->IsRootCanvas())
      canvases.push_back(c);
  // Creation order breaks ties: a later canvas lies over an earlier one of the same order.
  // Stable, and unlike std::stable_sort needs no buffer: there are a handful of canvases.
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j)
      std::swap(canvases[j], canvases[j - 1]);
}

GameObject* UiSystem::HitTest(Vec2 screen) {
  // A member, so a hover test each frame allocates nothing; a hit test never runs inside another.
  std::vector<Canvas*>& canvases = hitCanvases_;
  OrderCanvases(canvases);
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas& canvas = *canvases[i];
    GameObject& root = *canvas.gameObject();
    const Vec2 p = canvas.ScreenToCanvas(screen);
    UiFrame frame;
    frame.rect = canvas.CanvasRectangle();
    GameObject* hit = HitNode(root, frame, p);
    if (hit == nullptr) continue;
    for (GameObject* o = hit; o != nullptr; o = o == &root ? nullptr : o->Parent())
      if (WantsPointerNow(*o)) return o;
    return hit;  // a blocker: the press ends here
  }
  return nullptr;
}

void UiSystem::Update() {
  const Vec2 at = world_.PointerPosition();
  if (!pointerSeen_) {
    if (!world_.PointerHeld() && at.x == 0.0f && at.y == 0.0f) return;
    pointerSeen_ = true;
  }
  GameObject* hit = HitTest(at);
  Selectable* now = hit != nullptr ? hit->GetComponent<Selectable>() : nullptr;
  if (now != nullptr && !now->IsActiveAndEnabled()) now = nullptr;
  Selectable* before = hovered_.Get();
  if (before != nullptr && before != now) before->hovered_ = false;
  if (now != nullptr) now->hovered_ = true;
  hovered_ = now;
}

Selectable* UiSystem::Hovered() const { return hovered_.Get(); }

void UiSystem::AddGuiLabel(GuiLabel label) {
  if (guiFrame_ != world_.Clock().frameCount) {
    guiLabels_.clear();
    guiFrame_ = world_.Clock().frameCount;
  }
  guiLabels_.push_back(std::move(label));
}

const std::vector<GuiLabel>& UiSystem::GuiLabels() const {
  static const std::vector<GuiLabel> kNone;
  return guiFrame_ == world_.Clock().frameCount ? guiLabels_ : kNone;
}

void Gui::Label(Rect rect, std::string text, int fontSize, TextAnchor alignment, Color color) {
  World::Current().System<UiSystem>().AddGuiLabel({rect, std::move(text), fontSize, alignment, color});
}
