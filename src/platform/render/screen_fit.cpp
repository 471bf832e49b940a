/*
 * Fits a 9:16 canvas into an output with integer sums; pointer positions are then only shifted by
 * its corner, never scaled, because canvas and output pixels are the same size.
 */
#include "platform/render/screen_fit.h"

#include <algorithm>

CanvasViewport FitCanvas(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  CanvasViewport v;
  // Compare in integers so that an output of exactly the aspect fits without a stray bar.
  const long long wide = static_cast<long long>(width) * kCanvasAspectHeight;
  const long long tall = static_cast<long long>(height) * kCanvasAspectWidth;
  // For 1920 x 1080, 30720 > 9720, so height stays 1080 and width is (9720 + 8) / 16 = 608, with x
  // = 656. Adding half the divisor rounds to nearest.
  if (wide > tall) {
    v.height = height;
    v.width = static_cast<int>((tall + kCanvasAspectHeight / 2) / kCanvasAspectHeight);
  } else {
    v.width = width;
    v.height = static_cast<int>((wide + kCanvasAspectWidth / 2) / kCanvasAspectWidth);
  }
  v.width = std::clamp(v.width, 1, width);
  v.height = std::clamp(v.height, 1, height);
  v.x = (width - v.width) / 2;
  v.y = (height - v.height) / 2;
  return v;
}

Vec2 OutputToCanvas(const CanvasViewport& canvas, Vec2 output) {
  return {output.x - static_cast<float>(canvas.x), output.y - static_cast<float>(canvas.y)};
}

bool CanvasContains(const CanvasViewport& canvas, Vec2 point) {
  return point.x >= 0.0f && point.y >= 0.0f && point.x <= static_cast<float>(canvas.width) &&
         point.y <= static_cast<float>(canvas.height);
}

// Both far edges are inclusive, as in CanvasContains, so a clamped point passes that test.
Vec2 ClampToCanvas(const CanvasViewport& canvas, Vec2 point) {
  return {std::clamp(point.x, 0.0f, static_cast<float>(canvas.width)),
          std::clamp(point.y, 0.0f, static_cast<float>(canvas.height))};
}
