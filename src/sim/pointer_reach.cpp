#include "sim/pointer_reach.h"

#include "platform/render/screen_fit.h"
#include "play/game_controller.h"

namespace pointer_reach {
namespace {
constexpr CanvasViewport kCanvas{0, 0, kCanvasWidth, kCanvasHeight};

// The game camera's half-height on this canvas; the camera sits at the world's origin.
float HalfHeight() { return GameController::CameraHalfHeight(kCanvasWidth, kCanvasHeight); }
}  // namespace

// The same float steps as Camera::ScreenToWorldPoint and WorldToScreenPoint.
Vec2 PixelToWorld(Vec2 pixel) {
  const float w = static_cast<float>(kCanvasWidth), h = static_cast<float>(kCanvasHeight);
  const float unitsPerPixel = 2.0f * HalfHeight() / h;
  return {0.0f + (pixel.x - w * 0.5f) * unitsPerPixel, 0.0f + (h * 0.5f - pixel.y) * unitsPerPixel};
}

Vec2 WorldToPixel(Vec2 world) {
  const float w = static_cast<float>(kCanvasWidth), h = static_cast<float>(kCanvasHeight);
  const float pixelsPerUnit = h / (2.0f * HalfHeight());
  return {w * 0.5f + (world.x - 0.0f) * pixelsPerUnit, h * 0.5f - (world.y - 0.0f) * pixelsPerUnit};
}

ReachedRelease Reach(Vec2 world) {
  const Vec2 pixel = WorldToPixel(world);
  const Vec2 onCanvas = ClampToCanvas(kCanvas, pixel);
  if (onCanvas.x == pixel.x && onCanvas.y == pixel.y) return {world, false};
  return {PixelToWorld(onCanvas), true};
}

}  // namespace pointer_reach
