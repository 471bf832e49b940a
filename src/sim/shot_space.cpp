/*
 * Converts between directions in degrees and whole canvas pixels around the ball. The constructor
 * fixes the ball's pixel, which may be fractional, and the full drag; PixelFor then walks along a
 * ray and measures nearby pixels with DragOf and DirectionOf. Pixel y grows downwards while angles
 * turn counter-clockwise, so both directions of the conversion flip y.
 */
#include "sim/shot_space.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "sim/pointer_reach.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

ShotSpace::ShotSpace(Vec2 ball, float maxSpeed) : ballPixel_(pointer_reach::WorldToPixel(ball)) {
  const Vec2 a = pointer_reach::PixelToWorld({0, 0}), b = pointer_reach::PixelToWorld({1, 0});
  const double unitsPerPixel = static_cast<double>(b.x) - static_cast<double>(a.x);
  // Speed is the squared drag, so the cap is reached at its square root: a cap of 16 needs 4 world
  // units, which is 400 pixels at 0.01 units per pixel.
  fullDrag_ = std::sqrt(static_cast<double>(maxSpeed)) / unitsPerPixel;
}

double ShotSpace::PixelsPerDegree() const { return fullDrag_ * kPi / 180.0; }

double ShotSpace::Normalize(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which would fall outside the
  // range.
  return d >= 360.0 ? 0.0 : d;
}

double ShotSpace::AngleDiff(double a, double b) {
  // The shift by 180 makes the result take the short way round: 350 and 10 give 520, then 160,
  // then -20.
  double d = std::fmod(a - b + 180.0, 360.0);
  if (d < 0) d += 360.0;
  return d - 180.0;
}

bool ShotSpace::OnCanvas(Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(pointer_reach::kCanvasWidth) &&
         p.y <= static_cast<float>(pointer_reach::kCanvasHeight);
}

Vec2 ShotSpace::ToWorld(Vec2 pixel) { return pointer_reach::PixelToWorld(pixel); }

double ShotSpace::DirectionOf(Vec2 pixel) const {
  const double dx = static_cast<double>(pixel.x) - ballPixel_.x, dy = static_cast<double>(ballPixel_.y) - pixel.y;
  return Normalize(std::atan2(dy, dx) * 180.0 / kPi);
}

double ShotSpace::DragOf(Vec2 pixel) const {
  return std::hypot(static_cast<double>(pixel.x) - ballPixel_.x, static_cast<double>(pixel.y) - ballPixel_.y);
}

Vec2 ShotSpace::PixelFor(double degrees, double minDrag, double maxDrag) const {
  const double rad = degrees * kPi / 180.0;
  const double ux = std::cos(rad), uy = -std::sin(rad);  // pixels grow downwards
  // Where the ray leaves the canvas.
  double edge = 1e9;
  const double bx = ballPixel_.x, by = ballPixel_.y;
  const double w = pointer_reach::kCanvasWidth, h = pointer_reach::kCanvasHeight;
  // Each side of the canvas counts only if the ray heads towards it; the small threshold avoids
  // dividing by almost zero.
  if (ux > 1e-12) edge = std::min(edge, (w - bx) / ux);
  if (ux < -1e-12) edge = std::min(edge, -bx / ux);
  if (uy > 1e-12) edge = std::min(edge, (h - by) / uy);
  if (uy < -1e-12) edge = std::min(edge, -by / uy);
  double lo = minDrag, hi = std::min(maxDrag, edge);
  if (hi < lo) {  // the canvas ends first: the farthest pixels on the ray
    lo = std::max(1.0, edge - 3.0);
    hi = edge;
  }
  // The rounded end of the ray is the answer if no pixel below passes the tests.
  Vec2 best{static_cast<float>(std::round(bx + ux * hi)), static_cast<float>(std::round(by + uy * hi))};
  double bestError = 1e9;
  // Half-pixel steps, each trying the whole pixels around the point. On equal error the first one
  // found stays.
  for (double t = lo; t <= hi + 1e-9; t += 0.5) {
    const double px = bx + ux * t, py = by + uy * t;
    for (const double cx : {std::floor(px), std::ceil(px)})
      for (const double cy : {std::floor(py), std::ceil(py)}) {
        const Vec2 c{static_cast<float>(cx), static_cast<float>(cy)};
        if (!OnCanvas(c)) continue;
        const double drag = DragOf(c);
        // The lower limit is strict so that the shot does not lose speed; the upper one leaves a
        // pixel for rounding outwards.
        if (drag < lo - 1e-9 || drag > hi + 1.0) continue;
        const double error = std::abs(AngleDiff(DirectionOf(c), degrees));
        if (error < bestError) {
          bestError = error;
          best = c;
        }
      }
  }
  return best;
}
