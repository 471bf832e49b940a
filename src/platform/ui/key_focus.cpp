/*
 * Keeps one button or toggle focused for keyboard use and draws a ring around it. HandleKeys turns
 * the frame's keys into Step, Move or Press, while UiChanged and PointerUsed keep, move or drop
 * the focus as the screen or the pointer changes. The movement paths gather reachable controls
 * with Collect into the shared scratch list spots_, choose one, and end in SetFocus, which marks
 * the control and calls PlaceRing. Each Collect overwrites spots_, so pointers into it are good
 * only until the next call.
 */
#include "platform/ui/key_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace {
// The topmost canvas above `node` (its own included), or nullptr.
Canvas* RootCanvasOf(const GameObject& node) {
  Canvas* root = nullptr;
  // The walk goes on past the first canvas it meets, so for nested canvases the outermost one
  // wins.
  for (const GameObject* o = &node; o != nullptr; o = o->Parent())
    if (Canvas* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

// A node counts as under itself; a null scope matches nothing.
bool IsUnder(const GameObject* node, const GameObject* scope) {
  for (const GameObject* o = node; o != nullptr; o = o->Parent())
    if (o == scope) return true;
  return false;
}

// Counts the node itself: a root has depth 1, its child 2, and nullptr 0.
int Depth(const GameObject* node) {
  int depth = 0;
  for (const GameObject* o = node; o != nullptr; o = o->Parent()) ++depth;
  return depth;
}

// How deep the nearest object above both `a` and `b` lies (0: none).
int SharedDepth(const GameObject* a, const GameObject* b) {
  // Climbing from `a`, the first object that also holds `b` is the deepest shared one, so the walk
  // can stop there.
  for (const GameObject* o = a; o != nullptr; o = o->Parent())
    if (IsUnder(b, o)) return Depth(o);
  return 0;
}

// The controls a key can press: buttons and toggles.
Selectable* PressableOf(const GameObject& node) {
  if (auto* b = node.GetComponent<Button>()) return b;
  return node.GetComponent<Toggle>();
}

void CollectUnder(GameObject& node, std::vector<Selectable*>& out) {
  // An inactive node ends the descent, so its whole subtree is left out.
  if (!node.ActiveInHierarchy()) return;
  if (Selectable* s = PressableOf(node)) out.push_back(s);
  for (GameObject* child : node.Children()) CollectUnder(*child, out);
}
}  // namespace

KeyFocus::KeyFocus(World& world, UiSystem& ui) : world_(world), ui_(ui) {}

Selectable* KeyFocus::Focused() const { return focused_.Get(); }

void KeyFocus::SetFocus(Selectable* control) {
  Selectable* old = focused_.Get();
  // Only the control losing the focus is unmarked; focusing the same control again just refreshes
  // its centre and the ring.
  if (old != nullptr && old != control) old->focused_ = false;
  focused_ = control;
  if (control != nullptr) {
    control->focused_ = true;
    Spot spot{};
    // An unreachable control, or nullptr, leaves lastCentre_ at its former value.
    if (Reachable(*control, &spot)) lastCentre_ = spot.centre;
  }
  PlaceRing();
}

void KeyFocus::Prefer(Selectable* control) {
  preferred_ = control;
  // A focus the player has moved by key is left alone, since HandleKeys clears autoPicked_.
  if (shown_ && autoPicked_ && control != nullptr && control != focused_.Get() && Reachable(*control, nullptr))
    SetFocus(control);
}

void KeyFocus::AddStartScope(GameObject* scope) {
  // Removing it first keeps each scope in the list once and makes a scope added again the latest,
  // which Pick tries first.
  RemoveStartScope(scope);
  if (scope != nullptr) startScopes_.emplace_back(scope);
}

void KeyFocus::RemoveStartScope(GameObject* scope) {
  // Entries whose object is gone are dropped along the way.
  std::erase_if(startScopes_, [scope](const Ref<GameObject>& r) { return r.Get() == nullptr || r.Get() == scope; });
}

bool KeyFocus::Reachable(Selectable& control, Spot* spot) {
  if (!control.IsActiveAndEnabled() || !control.interactable || !control.keyReachable) return false;
  GameObject& node = *control.gameObject();
  const Canvas* canvas = RootCanvasOf(node);
  if (canvas == nullptr || !canvas->IsActiveAndEnabled()) return false;
  const Rect r = UiFrameOf(node).CanvasRect();
  const Vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  if (!RectContains(canvas->CanvasRectangle(), c)) return false;  // scrolled or placed off screen
  const float k = canvas->ScaleFactor();
  // Canvas y runs up and screen y runs down, hence the flip: at scale 0.5 on a 960 pixel high
  // screen, a centre at canvas y 1800 lies 60 pixels from the top.
  const Vec2 screen{c.x * k, static_cast<float>(Screen::Height()) - c.y * k};
  if (ui_.HitTest(screen) != &node) return false;  // covered by something over it
  if (spot != nullptr) *spot = {&control, screen, {r.width * k, r.height * k}};
  return true;
}

void KeyFocus::Collect(GameObject* scope) {
  thread_local std::vector<Selectable*> controls;
  Candidates(controls);
  spots_.clear();
  for (Selectable* s : controls) {
    if (scope != nullptr && !IsUnder(s->gameObject(), scope)) continue;
    Spot spot{};
    if (Reachable(*s, &spot)) spots_.push_back(spot);
  }
  // Reading order: rows from the top (controls whose centres lie within half a height of the row's
  // first share it), each row from the left.
  std::stable_sort(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) { return a.centre.y < b.centre.y; });
  // Each row is measured against its first control, not the previous one. With heights of 80 the
  // limit is 40: centres at y 100 and 130 share a row, but 170 starts a new one, being 70 below
  // the first.
  for (size_t begin = 0; begin < spots_.size();) {
    size_t end = begin + 1;
    while (end < spots_.size() &&
           spots_[end].centre.y - spots_[begin].centre.y <= 0.5f * std::min(spots_[end].size.y, spots_[begin].size.y))
      ++end;
    std::stable_sort(spots_.begin() + static_cast<long>(begin), spots_.begin() + static_cast<long>(end),
                     [](const Spot& a, const Spot& b) { return a.centre.x < b.centre.x; });
    begin = end;
  }
}

// Lists active controls by canvas draw order, then hierarchy order; Collect adds the reachability
// test and the sorting.
void KeyFocus::Candidates(std::vector<Selectable*>& out) {
  out.clear();
  for (Canvas* canvas : ui_.CanvasesInDrawOrder()) CollectUnder(*canvas->gameObject(), out);
}

// Tries the preferred control, whichever end was asked for, then the start scopes from latest to
// earliest, then the whole screen. If nothing is reachable, the focus stays as it was.
void KeyFocus::Pick(bool last) {
  if (Selectable* preferred = preferred_.Get(); preferred != nullptr && Reachable(*preferred, nullptr))
    return SetFocus(preferred);
  for (size_t i = startScopes_.size(); i-- > 0;) {
    GameObject* scope = startScopes_[i].Get();
    if (scope == nullptr || !scope->ActiveInHierarchy()) continue;
    Collect(scope);
    if (!spots_.empty()) return SetFocus(last ? spots_.back().control : spots_.front().control);
  }
  Collect(nullptr);
  if (!spots_.empty()) SetFocus(last ? spots_.back().control : spots_.front().control);
}

void KeyFocus::Step(int delta) {
  Collect(nullptr);
  const auto at = std::find_if(spots_.begin(), spots_.end(), [this](const Spot& s) { return s.control == focused_.Get(); });
  if (at == spots_.end()) return Pick(delta < 0);
  const long n = static_cast<long>(spots_.size());
  // Adding n before the last remainder keeps the index from going negative: from index 0 of 5, a
  // delta of -1 gives (0 - 1 + 5) % 5 = 4, the last control.
  const long next = ((at - spots_.begin()) + delta % n + n) % n;
  SetFocus(spots_[static_cast<size_t>(next)].control);
}

void KeyFocus::Move(Vec2 direction) {
  Collect(nullptr);
  const auto at = std::find_if(spots_.begin(), spots_.end(), [this](const Spot& s) { return s.control == focused_.Get(); });
  // With no reachable focus to start from, Left and Up enter at the last control, Right and Down
  // at the first.
  if (at == spots_.end()) return Pick(direction.x < 0.0f || direction.y < 0.0f);
  const Vec2 from = at->centre;
  const Spot* best = nullptr;
  float bestScore = 0.0f;
  for (const Spot& s : spots_) {
    const Vec2 v{s.centre.x - from.x, s.centre.y - from.y};
    const float along = v.x * direction.x + v.y * direction.y;
    // This also rules out the focused control itself, whose distance is 0.
    if (along < 1.0f) continue;  // not that way
    const float across = std::fabs(v.x * direction.y - v.y * direction.x);
    // For example, a control 100 pixels straight ahead scores 100 and beats one 80 ahead but 30
    // aside, which scores 80 + 60 = 140.
    const float score = along + 2.0f * across;  // straight on beats a little nearer but aside
    if (best == nullptr || score < bestScore) best = &s, bestScore = score;
  }
  if (best != nullptr) SetFocus(best->control);
}

void KeyFocus::Repick() {
  const GameObject* old = focused_.Get() != nullptr ? focused_.Get()->gameObject() : nullptr;
  if (old == nullptr) {
    // A new screen: its own start, not the spot where the last screen's control was.
    autoPicked_ = true;
    return Pick(false);
  }
  Collect(nullptr);
  const Spot* best = nullptr;
  int bestShared = -1;
  float bestDistance = 0.0f;
  for (const Spot& s : spots_) {
    // A shared group outranks distance: leaving Panel/Row/A, Panel/Row/B (shared depth 2) beats
    // Panel/C (depth 1) even when C is closer.
    const int shared = old != nullptr ? SharedDepth(old, s.control->gameObject()) : 0;
    const float dx = s.centre.x - lastCentre_.x, dy = s.centre.y - lastCentre_.y;
    const float distance = dx * dx + dy * dy;
    if (best == nullptr || shared > bestShared || (shared == bestShared && distance < bestDistance))
      best = &s, bestShared = shared, bestDistance = distance;
  }
  // With nothing reachable the focus is cleared but shown_ stays set, so a later UiChanged takes
  // the new screen branch and picks again.
  SetFocus(best != nullptr ? best->control : nullptr);
}

bool KeyFocus::ArrowsBelongToScroll() const {
  thread_local std::vector<PagedScroll*> scrolls;
  world_.FindObjectsOfType<PagedScroll>(scrolls);
  return std::any_of(scrolls.begin(), scrolls.end(), [](const PagedScroll* s) { return s->arrowKeys && s->IsActiveAndEnabled(); });
}

// The claim lapses by itself, as it matches only the frame count stored here.
void KeyFocus::ClaimKeys() { claimedFrame_ = world_.Clock().frameCount; }

void KeyFocus::Hide() {
  shown_ = false;
  SetFocus(nullptr);
}

void KeyFocus::HandleKeys() {
  const World& w = world_;
  if (claimedFrame_ == w.Clock().frameCount) {
    if (w.GetKeyDown(Key::Tab)) {
      shown_ = true;
      autoPicked_ = false;
      Step(w.GetKey(Key::Shift) ? -1 : 1);
    }
    return;
  }
  const bool enter = w.GetKeyDown(Key::Enter) || w.GetKeyDown(Key::Space);
  if (enter) {
    // Enter and Space never place a focus; without one they do nothing, and other keys of that
    // frame are skipped either way.
    if (Selectable* focused = focused_.Get()) focused->Press();
    return;
  }
  const bool tab = w.GetKeyDown(Key::Tab), up = w.GetKeyDown(Key::Up), down = w.GetKeyDown(Key::Down);
  const bool left = w.GetKeyDown(Key::Left), right = w.GetKeyDown(Key::Right);
  // One enabled scroll with arrowKeys set, anywhere in the world, is enough to withhold Left and
  // Right; Up and Down still move the focus.
  const bool sideways = (left || right) && !ArrowsBelongToScroll();
  if (!tab && !up && !down && !sideways) return;
  shown_ = true;
  autoPicked_ = false;
  if (tab) return Step(w.GetKey(Key::Shift) ? -1 : 1);
  if (up || down) return Move({0, up ? -1.0f : 1.0f});
  Move({right ? 1.0f : -1.0f, 0});
}

void KeyFocus::UiChanged() {
  if (!shown_) return;
  Selectable* focused = focused_.Get();
  if (Selectable* preferred = preferred_.Get();
      autoPicked_ && preferred != nullptr && preferred != focused && Reachable(*preferred, nullptr))
    return SetFocus(preferred);  // the screen's start came into view (a page scrolled to it)
  Spot spot{};
  if (focused != nullptr && Reachable(*focused, &spot)) {
    // Kept current while the control is reachable, so that Repick can measure from where it was
    // last seen.
    lastCentre_ = spot.centre;
    PlaceRing();
  } else {
    Repick();
  }
}

void KeyFocus::PointerUsed(const Selectable* hovered, bool pressed) {
  // Hovering the focused control keeps the focus; a press anywhere ends it.
  if (!shown_ || !(pressed || (hovered != nullptr && hovered != focused_.Get()))) return;
  shown_ = false;
  SetFocus(nullptr);
}

void KeyFocus::PlaceRing() {
  Selectable* focused = focused_.Get();
  GameObject* ring = ring_.Get();
  if (focused == nullptr) {
    if (ring != nullptr && ring->ActiveSelf()) ring->SetActive(false);
    return;
  }
  focused->focused_ = true;  // again, should a hide have cleared it
  Canvas* canvas = RootCanvasOf(*focused->gameObject());
  if (canvas == nullptr) return;
  GameObject* parent = canvas->gameObject();
  // The ring is made on first need, and again whenever ring_ no longer gives an object.
  if (ring == nullptr) {
    ring = world_.CreateGameObject("FocusRing", parent);
    ring->AddComponent<RectTransform>();
    auto* image = ring->AddComponent<Image>();
    image->sprite = kRingSprite;
    // The hit test must look through the ring: were it hit at the control's centre, Reachable
    // would take the control for covered.
    image->raycastTarget = false;
    ring_ = ring;
  }
  if (ring->Parent() != parent) ring->SetParent(parent, false);
  if (parent->Children().back() != ring) ring->SetAsLastSibling();  // over everything on the canvas
  auto* rt = ring->GetComponent<RectTransform>();
  const Rect r = UiFrameOf(*focused->gameObject()).CanvasRect();
  // With both anchors at the canvas's lower-left corner the offsets are plain canvas coordinates:
  // a 300 by 80 control at (100, 200) gets a ring from (92, 192) to (408, 288).
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->offsetMin = {r.x - kRingMargin, r.y - kRingMargin};
  rt->offsetMax = {r.x + r.width + kRingMargin, r.y + r.height + kRingMargin};
  if (!ring->ActiveSelf()) ring->SetActive(true);
}
