#pragma once
// The game's screen is a portrait canvas of fixed aspect, letterboxed into whatever the window (or an
// offscreen surface) offers. These are the sums that place it and bring pointer positions into it.
#include "platform/base/math.h"

/// The canvas's place in an output of pixels: its top-left corner and size, whole pixels.
struct CanvasViewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CanvasViewport&) const = default;
};

/// Aspect of the canvas, width by height: a phone held upright.
inline constexpr int kCanvasAspectWidth = 9;
inline constexpr int kCanvasAspectHeight = 16;

/// The largest canvas of the fixed aspect that fits an output of `width` x `height` pixels, centred
/// (bars left and right on a wide output, above and below on a tall one). At least 1 x 1.
CanvasViewport FitCanvas(int width, int height);

/// An output pixel position (y down) in canvas pixels (y down, origin at the canvas's top-left corner).
/// Points in the bars fall outside 0..width, 0..height.
Vec2 OutputToCanvas(const CanvasViewport& canvas, Vec2 output);

/// Whether a canvas pixel position lies on the canvas (edges included).
bool CanvasContains(const CanvasViewport& canvas, Vec2 point);

/// The point moved onto the canvas's nearest edge when it lies outside.
Vec2 ClampToCanvas(const CanvasViewport& canvas, Vec2 point);
