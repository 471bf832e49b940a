#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cstring>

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

namespace {
// A running 64-bit mix of the values one node's hit test depends on.
struct Mix {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  void Add(uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  }
  void Add(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(static_cast<uint64_t>(bits));
  }
  void Add(Vec2 v) {
    Add(v.x);
    Add(v.y);
  }
};
}  // namespace

UiSystem::UiSystem(World& world) : world_(world), focus_(world, *this) { world_.AddPointerHitTester(this); }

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

void UiSystem::MarkNode(const GameObject& node, uint64_t extra) {
  if (&node == focus_.Ring()) return;  // drawn over the focus, never hit
  if (markAt_ >= marks_.size() || marks_[markAt_].node != &node) {
    // A node the last walk did not meet here: the trees changed from this point on.
    marksDiffer_ = true;
    const uint32_t begin = markAt_ < marks_.size() ? marks_[markAt_].graphicsBegin : static_cast<uint32_t>(graphics_.size());
    marks_.resize(markAt_);
    graphics_.resize(begin);
    NodeMark mark;
    mark.node = &node;
    mark.rect = node.GetComponent<RectTransform>();
    mark.control = node.GetComponent<Selectable>();
    mark.graphicsBegin = begin;
    node.ForEachComponent([&](Component& c) {
      if (auto* g = dynamic_cast<Graphic*>(&c)) graphics_.push_back(g);
    });
    mark.graphicsCount = static_cast<uint32_t>(graphics_.size()) - begin;
    marks_.push_back(mark);
  }
  NodeMark& mark = marks_[markAt_++];
  Mix m;
  m.Add(extra);
  const Vec3 lp = node.LocalPosition(), ls = node.LocalScale();
  m.Add(Vec2{lp.x, lp.y});
  m.Add(Vec2{ls.x, ls.y});
  if (const RectTransform* rt = mark.rect) {
    m.Add(rt->anchorMin);
    m.Add(rt->anchorMax);
    m.Add(rt->pivot);
    m.Add(rt->offsetMin);
    m.Add(rt->offsetMax);
  }
  uint64_t bits = 0;
  int bit = 0;
  node.ForEachComponent([&](Component& c) { bits |= static_cast<uint64_t>(c.Enabled()) << (bit++ & 63); });
  for (uint32_t i = 0; i < mark.graphicsCount; ++i) {
    const Graphic* g = graphics_[mark.graphicsBegin + i];
    bits |= static_cast<uint64_t>(g->raycastTarget) << (bit++ & 63);
  }
  if (mark.control != nullptr) bits |= static_cast<uint64_t>(mark.control->interactable) << (bit++ & 63);
  m.Add(bits);
  m.Add(static_cast<uint64_t>(node.Children().size()));
  for (const GameObject* child : node.Children()) m.Add(static_cast<uint64_t>(child->ActiveInHierarchy()));
  if (mark.hash != m.h) marksDiffer_ = true;
  mark.hash = m.h;
  for (const GameObject* child : node.Children())
    if (child->ActiveInHierarchy()) MarkNode(*child, 0);
}

bool UiSystem::UiChanged() {
  if (marksVersion_ != world_.ComponentsVersion()) {
    marks_.clear();  // a component came or went: what the marks point at may be gone
    graphics_.clear();
    marksVersion_ = world_.ComponentsVersion();
  }
  marksDiffer_ = false;
  markAt_ = 0;
  OrderCanvases(hitCanvases_);
  for (const Canvas* canvas : hitCanvases_) {
    Mix m;
    m.Add(canvas->Size());
    m.Add(canvas->ScaleFactor());
    m.Add(static_cast<uint64_t>(static_cast<uint32_t>(canvas->sortingOrder)));
    m.Add(static_cast<float>(Screen::Height()));
    MarkNode(*canvas->gameObject(), m.h);
  }
  if (markAt_ != marks_.size()) {
    marksDiffer_ = true;
    marks_.resize(markAt_);
  }
  return marksDiffer_;
}

void UiSystem::Update() {
  const Vec2 at = world_.PointerPosition();
  const bool held = world_.PointerHeld();
  if (!pointerSeen_ && (held || at.x != 0.0f || at.y != 0.0f)) pointerSeen_ = true;
  // The walk is only needed by the hover and a shown focus; without them the next walk starts afresh.
  const bool walk = pointerSeen_ || focus_.Shown();
  const bool changed = walk ? UiChanged() : (marks_.clear(), true);
  if (pointerSeen_ && (changed || !hoverKnown_ || at.x != lastPointer_.x || at.y != lastPointer_.y)) {
    ++hoverTests_;
    GameObject* hit = HitTest(at);
    Selectable* now = hit != nullptr ? hit->GetComponent<Selectable>() : nullptr;
    if (now != nullptr && !now->IsActiveAndEnabled()) now = nullptr;
    Selectable* before = hovered_.Get();
    if (before != nullptr && before != now) before->hovered_ = false;
    if (now != nullptr) now->hovered_ = true;
    hovered_ = now;
    lastPointer_ = at;
    hoverKnown_ = true;
    if (now != before) focus_.PointerUsed(now, false);
  }
  if (held && !wasHeld_) focus_.PointerUsed(nullptr, true);
  wasHeld_ = held;
  focus_.HandleKeys();
  if (changed) focus_.UiChanged();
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
