/*
 * Turns key, wheel and pointer input into a scroll position counted in pages, and places the pages
 * from it. Update reads the input and advances position_, either by a drag or by the ease that
 * SnapTo starts; LateUpdate then has Layout write the result to the nodes. page_ is the page
 * settled on or headed for, and it changes through SetCurrent, which also updates the dots and
 * raises the event. A press passes through BeginPress, MovePress and EndPress, and becomes a drag
 * only past the threshold.
 */
#include "platform/ui/paged_scroll.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

namespace {
constexpr double kVelocityWindow = 0.1;  // seconds of pointer history behind the release velocity
constexpr float kOverDrag = 0.3f;         // how far the pages follow past the first or last one

bool IsInside(const GameObject* node, const GameObject& root) {
  for (const GameObject* o = node; o != nullptr; o = o->Parent())
    if (o == &root) return true;
  return false;
}
}  // namespace

int PagedScroll::PageCount() const {
  const GameObject* holder = content.Get();
  if (holder == nullptr) return 0;
  int count = 0;
  for (const GameObject* page : holder->Children()) count += page->ActiveSelf() ? 1 : 0;
  return count;
}

bool PagedScroll::GoToPage(int page) {
  if (page < 0 || page >= PageCount()) return false;
  // Clearing pressing_ detaches a pointer that is still down: wasHeld_ stays true, so the pages
  // ignore it until it is released and pressed again.
  pressing_ = dragging_ = false;
  SnapTo(page);
  return true;
}

bool PagedScroll::SetPage(int page) {
  if (page < 0 || page >= PageCount()) return false;
  pressing_ = dragging_ = snapping_ = false;
  // Set before SetCurrent, so listeners of onPageChanged already read the new position.
  position_ = static_cast<float>(page);
  SetCurrent(page);
  Layout();
  return true;
}

void PagedScroll::Start() {
  wasHeld_ = world().PointerHeld();  // a press already under way belongs to someone else
  Layout();
  ShowDots();
}

void PagedScroll::Update() {
  World& w = world();
  if (arrowKeys) {
    if (w.GetKeyDown(Key::Left)) GoToPage(page_ - 1);
    if (w.GetKeyDown(Key::Right)) GoToPage(page_ + 1);
  }
  if (const Vec2 wheel = w.Wheel(); mouseWheel && (wheel.x != 0.0f || wheel.y != 0.0f)) {
    // Notches beyond the first or last page are dropped, so the wheel never turns past the ends.
    const int notches = static_cast<int>(std::lround(wheel.x - wheel.y));
    // A wheel y of -1 counts as +1 notch. Three notches from page 1 of 3 ask for page 4 and are
    // clamped to 2; an empty control has last = -1 and is skipped.
    const int last = PageCount() - 1;
    if (notches != 0 && last >= 0) GoToPage(std::clamp(page_ + notches, 0, last));
  }

  const bool held = w.PointerHeld();
  // A press starts only on the frame the pointer goes down, so one that began elsewhere and slides
  // in is not picked up.
  if (held && !wasHeld_) {
    BeginPress(w.PointerPosition());
  } else if (pressing_) {
    if (held)
      MovePress(w.PointerPosition());
    else
      EndPress(w.PointerPosition());
  }
  wasHeld_ = held;

  if (snapping_) {
    snapElapsed_ += Time::UnscaledDeltaTime();
    // Halfway through, u = 0.5 gives eased = 1 - 0.125 = 0.875. A duration of zero or less lands
    // in this same frame.
    const float u = snapDuration > 0.0f ? std::min(1.0f, snapElapsed_ / snapDuration) : 1.0f;
    const float eased = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);  // cubic ease-out
    position_ = snapFrom_ + (snapTo_ - snapFrom_) * eased;
    if (u >= 1.0f) {
      position_ = snapTo_;
      snapping_ = false;
    }
  }
}

void PagedScroll::LateUpdate() { Layout(); }

void PagedScroll::BeginPress(Vec2 screen) {
  Canvas* canvas = RootCanvas();
  if (canvas == nullptr || PageCount() == 0) return;
  const Vec2 p = canvas->ScreenToCanvas(screen);
  if (!RectContains(UiFrameOf(*gameObject()).CanvasRect(), p)) return;
  // Only a press that reached the pages: not one on a popup lying over them.
  auto* ui = world().FindSystem<UiSystem>();
  GameObject* hit = ui != nullptr ? ui->HitTest(screen) : nullptr;
  // No hit at all still counts as a press on the pages; a hit outside this control's subtree does
  // not.
  if (hit != nullptr && !IsInside(hit, *gameObject())) return;
  pressing_ = true;
  dragging_ = false;
  pressX_ = p.x;
  pressPosition_ = position_;
  samples_.clear();
  samples_.push_back({world().Clock().unscaledTime, p.x});
}

void PagedScroll::MovePress(Vec2 screen) {
  Canvas* canvas = RootCanvas();
  const float width = PageWidth();
  if (canvas == nullptr || width <= 0.0f) return;
  const float x = canvas->ScreenToCanvas(screen).x;
  const double now = world().Clock().unscaledTime;
  // Runs on every held frame, even without movement, so a pause before the release fills the
  // window with equal x values and brings the velocity to zero. At least two samples are kept.
  samples_.push_back({now, x});
  while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow) samples_.pop_front();

  // Divided by the scale because PageWidth is in the control's own units: at scale 2, 100 canvas
  // units are 50 here.
  const float dx = (x - pressX_) / UiFrameOf(*gameObject()).scale.x;
  if (!dragging_) {
    if (std::fabs(dx) < dragThreshold) return;
    dragging_ = true;
    // Pressing alone doesn't stop an ease, so position_ may have moved since BeginPress. The ease
    // ends here and the drag takes its start from the present position.
    snapping_ = false;
    pressPosition_ = position_;
    CancelPagePresses();
  }
  // The pages follow the pointer, and only partly past the ends.
  const float last = static_cast<float>(PageCount() - 1);
  // With pages 1000 wide, dragging 500 left from page 0 gives 0.5; dragging 500 right gives -0.5,
  // damped to -0.15.
  float target = pressPosition_ - dx / width;
  if (target < 0.0f) target *= kOverDrag;
  if (target > last) target = last + (target - last) * kOverDrag;
  position_ = target;
}

void PagedScroll::EndPress(Vec2 screen) {
  // Takes in the release point first, which may itself cross the threshold, so dragging_ is read
  // afterwards.
  MovePress(screen);
  const bool wasDragging = dragging_;
  pressing_ = dragging_ = false;
  if (!wasDragging) return;
  const float velocity = ReleaseVelocity();
  int target = static_cast<int>(std::lround(position_));
  // From 1.3 a swipe left goes to 2 and a swipe right to 1; from exactly 1.0 they go to 2 and 0.
  if (std::fabs(velocity) >= swipeSpeed) {
    // The pointer moving left brings the next page in.
    target = velocity < 0.0f ? static_cast<int>(std::floor(position_)) + 1 : static_cast<int>(std::ceil(position_)) - 1;
  }
  // The inner max keeps the clamp's range valid when no page is active.
  SnapTo(std::clamp(target, 0, std::max(0, PageCount() - 1)));
}

float PagedScroll::ReleaseVelocity() const {
  if (samples_.size() < 2) return 0.0f;
  const double dt = samples_.back().time - samples_.front().time;
  if (dt <= 0.0) return 0.0f;
  return static_cast<float>((samples_.back().x - samples_.front().x) / dt);
}

// Starts from the present position, so an interrupted ease carries on without a jump. SetCurrent
// comes last: a listener that calls GoToPage sets up its own ease, and nothing here overwrites it.
void PagedScroll::SnapTo(int page) {
  snapFrom_ = position_;
  snapTo_ = static_cast<float>(page);
  snapElapsed_ = 0.0f;
  snapping_ = true;
  SetCurrent(page);
}

void PagedScroll::SetCurrent(int page) {
  if (page == page_) return;
  page_ = page;
  ShowDots();
  onPageChanged.Invoke(page_);
}

void PagedScroll::CancelPagePresses() {
  GameObject* holder = content.Get();
  if (holder == nullptr) return;
  std::vector<Selectable*> controls;
  holder->GetComponentsInChildren<Selectable>(controls);
  for (Selectable* control : controls) control->CancelPress();
}

void PagedScroll::Layout() {
  GameObject* holder = content.Get();
  if (holder == nullptr) return;
  const float width = PageWidth();
  int index = 0;
  for (GameObject* page : holder->Children()) {
    if (!page->ActiveSelf()) continue;
    if (auto* rect = page->GetComponent<RectTransform>()) {
      rect->anchorMin = {0, 0};
      rect->anchorMax = {1, 1};
      rect->offsetMin = {width * static_cast<float>(index), 0};
      rect->offsetMax = {width * static_cast<float>(index), 0};
    }
    // Inactive children take no slot, but an active one without a RectTransform does, in line with
    // PageCount.
    ++index;
  }
  const Vec3 at = holder->LocalPosition();
  const float x = -position_ * width;
  if (at.x != x) holder->SetLocalPosition({x, at.y, at.z});
}

void PagedScroll::ShowDots() {
  GameObject* dots = pageDots.Get();
  if (dots == nullptr) return;
  int index = 0;
  for (GameObject* dot : dots->Children()) {
    if (auto* image = dot->GetComponent<Image>()) image->sprite = index == page_ ? activeDotSprite : dotSprite;
    ++index;
  }
}

float PagedScroll::PageWidth() const { return UiFrameOf(*gameObject()).rect.width; }

Canvas* PagedScroll::RootCanvas() const {
  Canvas* top = nullptr;
  for (GameObject* o = gameObject(); o != nullptr; o = o->Parent())
    if (auto* canvas = o->GetComponent<Canvas>()) top = canvas;
  return top;
}
