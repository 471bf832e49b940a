/*
 * Compares the screen's shape with a reference shape and writes the resulting weight into the
 * scaler on the same object, a single time, from Awake.
 */
#include "screens/scale_canvas.h"

#include <algorithm>

#include "platform/ui/canvas_scaler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

float ScaleCanvas::MatchFor(Vec2 base, int width, int height, float current) {
  const bool landscapeBase = base.x > base.y;
  // a along the reference's long side for a landscape reference, its short side for a portrait one.
  const float a = static_cast<float>(landscapeBase ? std::max(width, height) : std::min(width, height));
  const float b = static_cast<float>(landscapeBase ? std::min(width, height) : std::max(width, height));
  // Comparing products avoids dividing by a size. With a 16 by 9 base, 2400 by 1080 gives 21600 >
  // 17280, hence 1; 1920 by 1080 ties and keeps the current weight.
  if (landscapeBase && base.y * a > base.x * b) return 1.0f;
  // A square base passes neither test, so it keeps the current weight too.
  if (base.x < base.y && base.y * a < base.x * b) return 0.0f;
  return current;
}

void ScaleCanvas::Awake() {
  canvasScaler = GetComponent<CanvasScaler>();
  CanvasScaler* scaler = canvasScaler.Get();
  if (scaler == nullptr) {
    Log::Error("ScaleCanvas: no CanvasScaler on " + gameObject()->Name());
    return;
  }
  scaler->matchWidthOrHeight = MatchFor(baseAspectRatio, Screen::Width(), Screen::Height(), scaler->matchWidthOrHeight);
}

void ScaleCanvas::ReadFields(FieldReader& reader) { reader.Read("baseAspectRatio", baseAspectRatio); }
