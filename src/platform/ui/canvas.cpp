/*
 * Converts screen pixels to canvas units by dividing by a scale factor that is looked up on each
 * call, so results follow changes of the screen and the scaler.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/canvas_scaler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_system.h"

float Canvas::ScaleFactor() const {
  const auto* scaler = GetComponent<CanvasScaler>();
  // A disabled scaler counts as none.
  return scaler != nullptr && scaler->Enabled() ? scaler->ScaleFactor() : 1.0f;
}

Vec2 Canvas::Size() const {
  const float s = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

Rect Canvas::CanvasRectangle() const {
  const Vec2 size = Size();
  return {0, 0, size.x, size.y};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  const float s = ScaleFactor();
  // Subtracting from the height flips y: with height 1920 and scale 2, pixel row 480 becomes 720.
  return {screen.x / s, (static_cast<float>(Screen::Height()) - screen.y) / s};
}

bool Canvas::IsRootCanvas() const {
  for (const GameObject* o = gameObject()->Parent(); o != nullptr; o = o->Parent())
    if (o->GetComponent<Canvas>() != nullptr) return false;
  return true;
}

void Canvas::Awake() { world().System<UiSystem>(); }

void Canvas::ReadFields(FieldReader& reader) { sortingOrder.ReadFrom(reader, "sortingOrder"); }
