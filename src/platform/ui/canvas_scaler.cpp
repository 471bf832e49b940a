/*
 * Computes a canvas's scale by blending the width and height ratios as base-2 logarithms.
 */
#include "platform/ui/canvas_scaler.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/world.h"

float CanvasScaler::ScaleFactor() const {
  return ScaleFactorFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
                        referenceResolution, matchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  // The negated test also rejects NaN, and it keeps the divisions and logarithms below defined.
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
  const float m = mathf::Clamp01(match);
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  // A 2160 x 1920 screen with reference 1080 x 1920 has logs 1 and 0; match 0.5 gives about 1.414.
  return std::exp2(mathf::Lerp(logWidth, logHeight, m));
}

void CanvasScaler::ReadFields(FieldReader& reader) {
  referenceResolution.ReadFrom(reader, "referenceResolution");
  matchWidthOrHeight.ReadFrom(reader, "matchWidthOrHeight");
}
