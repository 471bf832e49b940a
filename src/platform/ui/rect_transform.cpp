/*
 * Works out where UI nodes lie by carrying a frame (a rectangle, scale and offset) from the
 * topmost canvas down to a node. UiFrameOf collects the chain of parents and applies
 * UiFrame::Child once per level, which resolves anchors through RectIn and then adds the node's
 * own position and scale. RectTransform stores edges as offsets from the anchors; size and
 * anchored position are converted to and from those offsets.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

Rect UiFrame::CanvasRect() const {
  const Vec2 a = ToCanvas({rect.x, rect.y});
  const Vec2 b = ToCanvas({rect.x + rect.width, rect.y + rect.height});
  // A negative scale mirrors the corners.
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

UiFrame UiFrame::Child(const GameObject& child) const {
  const auto* rt = child.GetComponent<RectTransform>();
  // A node without a RectTransform takes over its parent's rectangle and scales around the centre.
  const Rect r = rt ? rt->RectIn(rect) : rect;
  const Vec2 pivot = rt ? rt->pivot.Get() : Vec2{0.5f, 0.5f};
  const Vec2 pp{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
  const Vec3 lp = child.LocalPosition();
  const Vec3 ls = child.LocalScale();
  // Child space to parent space: q -> pp + lp + s (q - pp).
  const Vec2 s{ls.x, ls.y};
  // Scaling keeps the pivot in place: with pp.x = 50, s.x = 2 and no local position, c.x is -50,
  // so 50 maps to 50 and 100 to 150.
  const Vec2 c{pp.x + lp.x - s.x * pp.x, pp.y + lp.y - s.y * pp.y};
  UiFrame f;
  f.rect = r;
  f.scale = {scale.x * s.x, scale.y * s.y};
  f.offset = {scale.x * c.x + offset.x, scale.y * c.y + offset.y};
  return f;
}

UiFrame UiFrameOf(const GameObject& node) {
  // The chain from the node up to its topmost canvas (or its root when no canvas is above it).
  // Kept from call to call: layouts ask for frames every frame.
  thread_local std::vector<const GameObject*> chain;
  chain.clear();
  size_t top = 0;
  bool underCanvas = false;
  for (const GameObject* o = &node; o != nullptr; o = o->Parent()) {
    chain.push_back(o);
    if (o->GetComponent<Canvas>() != nullptr) {
      // Overwritten at each canvas on the way up, so the topmost one stays.
      top = chain.size() - 1;
      underCanvas = true;
    }
  }
  if (!underCanvas) top = chain.size() - 1;
  UiFrame frame;
  if (underCanvas) {
    frame.rect = chain[top]->GetComponent<Canvas>()->CanvasRectangle();
  } else {
    frame.rect = {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  }
  // Goes from just below the top down to the node at index 0. Child must not call UiFrameOf, which
  // would refill the shared chain in mid-loop.
  for (size_t i = top; i-- > 0;) frame = frame.Child(*chain[i]);
  return frame;
}

// All four edges count as inside.
bool RectContains(const Rect& r, Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// In a parent 1000 wide, anchors at 0.5 with offsets -100 and 100 span 400 to 600; anchors 0 and 1
// with offsets 10 and -10 span 10 to 990.
Rect RectTransform::RectIn(const Rect& parent) const {
  const Vec2 anchorMin = this->anchorMin, anchorMax = this->anchorMax;
  const Vec2 offsetMin = this->offsetMin, offsetMax = this->offsetMax;
  const float x0 = parent.x + parent.width * anchorMin.x + offsetMin.x;
  const float y0 = parent.y + parent.height * anchorMin.y + offsetMin.y;
  const float x1 = parent.x + parent.width * anchorMax.x + offsetMax.x;
  const float y1 = parent.y + parent.height * anchorMax.y + offsetMax.y;
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::LocalRect() const { return UiFrameOf(*gameObject()).rect; }

Rect RectTransform::CanvasRect() const { return UiFrameOf(*gameObject()).CanvasRect(); }

Vec2 RectTransform::AnchoredPosition() const {
  const Vec2 size = SizeDelta(), min = offsetMin, pv = pivot;
  return {min.x + size.x * pv.x, min.y + size.y * pv.y};
}

void RectTransform::SetSizeDelta(Vec2 size) {
  // Read before the offsets change, so the pivot point stays put: growing from 200 to 300 around a
  // centred pivot turns -100..100 into -150..150.
  const Vec2 p = AnchoredPosition(), pv = pivot;
  offsetMin = {p.x - size.x * pv.x, p.y - size.y * pv.y};
  offsetMax = offsetMin.Get() + size;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  // Shifting both offsets equally keeps the size.
  const Vec2 d = position - AnchoredPosition();
  offsetMin += d;
  offsetMax += d;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  offsetMin = {0, 0};
  offsetMax = {0, 0};
}

// The pivot is read before sizeDelta and anchoredPosition, since both are converted to offsets
// through it; when present, they override the offsets read above.
void RectTransform::ReadFields(FieldReader& reader) {
  anchorMin.ReadFrom(reader, "anchorMin");
  anchorMax.ReadFrom(reader, "anchorMax");
  pivot.ReadFrom(reader, "pivot");
  offsetMin.ReadFrom(reader, "offsetMin");
  offsetMax.ReadFrom(reader, "offsetMax");
  Vec2 v;
  if (reader.Raw("sizeDelta") != nullptr) {
    v = SizeDelta();
    reader.Read("sizeDelta", v);
    SetSizeDelta(v);
  }
  if (reader.Raw("anchoredPosition") != nullptr) {
    v = AnchoredPosition();
    reader.Read("anchoredPosition", v);
    SetAnchoredPosition(v);
  }
}
