#include "platform/ui/ui_system.h"

#include <algorithm>
#include <bit>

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

bool UiSystem::MarkNode(GameObject& node, const Canvas* root) {
  if (&node == walkRing_) return false;  // drawn over the focus, never hit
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
  const size_t at = markAt_++;
  const NodeMark mark = marks_[at];  // a copy: the walk below may move the marks
  // Each step of the fold is a bijection of the word so far, so a change in any one value changes it.
  // The node's place is folded apart (`shape`), so a change of nothing else is known as such.
  uint64_t h = 0x9e3779b97f4a7c15ull, shape = 0x9e3779b97f4a7c15ull;
  auto fold = [&h](uint64_t word) { h = (h ^ word) * 0x100000001b3ull; };
  auto foldShape = [&shape](uint64_t word) { shape = (shape ^ word) * 0x100000001b3ull; };
  auto pair = [](Vec2 v) {
    return static_cast<uint64_t>(std::bit_cast<uint32_t>(v.x)) << 32 | std::bit_cast<uint32_t>(v.y);
  };
  if (root != nullptr) {
    fold(static_cast<uint64_t>(Screen::Width()) << 32 | static_cast<uint32_t>(Screen::Height()));
    fold(static_cast<uint64_t>(std::bit_cast<uint32_t>(root->ScaleFactor())) << 32 |
         static_cast<uint32_t>(root->sortingOrder));
  }
  uint64_t flags = 1;
  bool takesPointer = false;  // something in this subtree could take a press
  node.ForEachComponent([&](Component& c) {
    flags = flags << 1 | static_cast<uint64_t>(c.Enabled());
    takesPointer = takesPointer || (c.Enabled() && c.WantsPointer());
  });
  for (uint32_t i = 0; i < mark.graphicsCount; ++i) {
    const Graphic& g = *graphics_[mark.graphicsBegin + i];
    flags = flags << 1 | static_cast<uint64_t>(g.raycastTarget);
    takesPointer = takesPointer || (g.Enabled() && g.raycastTarget);
  }
  if (mark.control != nullptr) flags = flags << 1 | static_cast<uint64_t>(mark.control->interactable);
  fold(flags);
  fold(node.Children().size());
  for (GameObject* child : node.Children()) {
    // Hidden children too: showing one is a change. The ring is never hit, so its changes are not.
    if (child != walkRing_) child->SetUiWatched(true, false);
    const bool active = child->ActiveInHierarchy();
    fold(static_cast<uint64_t>(active));
    if (active && MarkNode(*child, nullptr)) takesPointer = true;
  }
  // Where a subtree that takes nothing lies cannot change what a press hits (a label's pop).
  if (takesPointer) {
    // What the frames read: the local position and scale (a parent's are folded at the parent).
    const Vec3 position = node.LocalPosition(), scale = node.LocalScale();
    foldShape(pair({position.x, position.y}));
    foldShape(pair({scale.x, scale.y}));
    if (const RectTransform* rt = mark.rect) {
      foldShape(pair(rt->anchorMin));
      foldShape(pair(rt->anchorMax));
      foldShape(pair(rt->pivot));
      foldShape(pair(rt->offsetMin));
      foldShape(pair(rt->offsetMax));
    }
  }
  node.SetUiWatched(true, takesPointer);
  NodeMark& last = marks_[at];
  if (last.state != h) {
    marksDiffer_ = true;
    last.state = h;
  }
  if (last.shape != shape) {
    // Only this node's place changed so far: remember it; a second one makes it a change like any.
    if (movedNode_ == nullptr && movedCount_ == 0) movedNode_ = &node;
    ++movedCount_;
    last.shape = shape;
  }
  return takesPointer;
}

bool UiSystem::UiChanged() {
  if (marksVersion_ != world_.ComponentsVersion()) {
    marks_.clear();  // a component came or went: what the marks point at may be gone
    graphics_.clear();
    marksVersion_ = world_.ComponentsVersion();
  }
  walkedGeneration_ = GameObject::UiGeneration();
  walkedWidth_ = Screen::Width();
  walkedHeight_ = Screen::Height();
  marksDiffer_ = false;
  movedNode_ = nullptr;
  movedCount_ = 0;
  markAt_ = 0;
  walkRing_ = focus_.Ring();
  OrderCanvases(hitCanvases_);
  // Whether a canvas is shown depends on its object and those above it, shown or not.
  for (Canvas* canvas : allCanvases_)
    for (GameObject* o = canvas->gameObject(); o != nullptr; o = o->Parent()) o->SetUiWatched(true, false);
  for (Canvas* canvas : hitCanvases_) MarkNode(*canvas->gameObject(), canvas);
  if (markAt_ != marks_.size()) {
    marksDiffer_ = true;
    marks_.resize(markAt_);
  }
  marksValid_ = true;
  // A place changed alone: where that part's targets lie now, and before, when last seen so.
  movedAlone_ = false;
  const GameObject* moved = !marksDiffer_ && movedCount_ == 1 ? movedNode_ : nullptr;
  Box bounds;
  if (moved != nullptr && TargetBounds(*moved, UiFrameOf(*moved), bounds)) {
    if (boundsNode_ == moved) {
      movedAlone_ = true;
      boundsBefore_ = bounds_;
    }
    boundsNode_ = moved;
    bounds_ = bounds;
  } else {
    boundsNode_ = nullptr;
  }
  return marksDiffer_ || movedCount_ > 0;
}

bool UiSystem::TargetBounds(const GameObject& node, const UiFrame& frame, Box& bounds) const {
  bool any = false;
  auto add = [&](const Box& b) {
    bounds = any ? Box{std::min(bounds.x0, b.x0), std::min(bounds.y0, b.y0), std::max(bounds.x1, b.x1),
                       std::max(bounds.y1, b.y1)}
                 : b;
    any = true;
  };
  if (IsRaycastTarget(node)) {
    // The corners as RectContains reaches them, so a point it finds in the rectangle lies in the box.
    const Rect r = frame.CanvasRect();
    add({r.x, r.y, r.x + r.width, r.y + r.height});
  }
  for (const GameObject* child : node.Children()) {
    if (!child->ActiveInHierarchy() || child == walkRing_) continue;
    Box inner{};
    if (TargetBounds(*child, frame.Child(*child), inner)) add(inner);
  }
  return any;
}

bool UiSystem::MovedAwayFromPointer(Vec2 screen) const {
  if (!movedAlone_ || boundsNode_ == nullptr) return false;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = boundsNode_; o != nullptr; o = o->Parent())
    if (const Canvas* c = o->GetComponent<Canvas>()) canvas = c;
  if (canvas == nullptr) return false;
  const Vec2 p = canvas->ScreenToCanvas(screen);
  auto inside = [p](const Box& b) { return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1; };
  return !inside(boundsBefore_) && !inside(bounds_);
}

bool UiSystem::MayHaveChanged() const {
  if (!marksValid_ || walkedGeneration_ != GameObject::UiGeneration() || marksVersion_ != world_.ComponentsVersion())
    return true;
  // The screen is the one input that bumps nothing.
  return Screen::Width() != walkedWidth_ || Screen::Height() != walkedHeight_;
}

void UiSystem::Update() {
  const Vec2 at = world_.PointerPosition();
  const bool held = world_.PointerHeld();
  if (!pointerSeen_ && (held || at.x != 0.0f || at.y != 0.0f)) pointerSeen_ = true;
  // The walk is only needed by the hover and a shown focus; without them the next walk starts afresh.
  const bool walk = pointerSeen_ || focus_.Shown();
  bool changed = true;
  if (walk) {
    changed = MayHaveChanged() && UiChanged();
  } else {
    marks_.clear();
    marksValid_ = false;
    boundsNode_ = nullptr;
  }
  const bool moved = !hoverKnown_ || at.x != lastPointer_.x || at.y != lastPointer_.y;
  // A part that only moved or scaled (a pulsing button), away from a resting pointer both before and
  // after, cannot change what lies under it.
  if (pointerSeen_ && (moved || (changed && !MovedAwayFromPointer(at)))) {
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
