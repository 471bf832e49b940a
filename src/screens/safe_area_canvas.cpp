#include "screens/safe_area_canvas.h"

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/ui/rect_transform.h"

RectTransform* SafeAreaCanvas::Panel() {
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
  return rectTransform.Get();
}

void SafeAreaCanvas::Start() { UpdateSafeArea(); }

void SafeAreaCanvas::Update() {
  if (gameObject()->Parent() != fittedUnder_.Get()) OnCanvasHierarchyChanged();
}

void SafeAreaCanvas::UpdateSafeArea() {
  fittedUnder_ = gameObject()->Parent();
  RectTransform* panel = Panel();
  if (panel == nullptr) {
    Log::Error("SafeAreaCanvas: no RectTransform on " + gameObject()->Name());
    return;
  }
  const Vec2 screen = ScreenResolution();
  // A minimised window reports no size; dividing by it would leave the panel NaN for good.
  if (!(screen.x > 0.0f && screen.y > 0.0f)) return;
  const Rect safe = SafeArea();

  panel->anchorMin = {0.0f, 0.0f};
  panel->anchorMax = {1.0f, 1.0f};
  // The parent's span: the panel's current size without its current insets. Measuring both insets on
  // it (not on the panel already shrunk by the first inset) keeps the top edge inside the safe area,
  // and makes a refit start from the same place instead of compounding the previous one.
  const Rect current = panel->LocalRect();
  const Vec2 inset = panel->SizeDelta();
  const Vec2 span{current.width - inset.x, current.height - inset.y};

  if (screen.x < screen.y) {
    panel->offsetMin = {0.0f, safe.y / screen.y * span.y};
    panel->offsetMax = {0.0f, (safe.y + safe.height) / screen.y * span.y - span.y};
  } else {
    panel->offsetMin = {safe.x / screen.x * span.x, 0.0f};
    panel->offsetMax = {(safe.x + safe.width) / screen.x * span.x - span.x, 0.0f};
  }
}
