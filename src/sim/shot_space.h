#pragma once
// The shots a player can make at one level, as whole pixels of the default window's canvas: a release
// point is a pixel, its direction is seen from the ball's centre, and the drag is its distance. Angles
// are degrees counter-clockwise from the world's +x, in [0, 360).
#include "platform/base/math.h"

class ShotSpace {
 public:
  /// `ball`: the ball's centre, world units; `maxSpeed`: the input's speed cap (the launch speed is
  /// the squared drag in world units, up to the cap).
  ShotSpace(Vec2 ball, float maxSpeed);

  Vec2 BallPixel() const { return ballPixel_; }
  /// Drag in pixels from which the launch has the full speed.
  double FullDragPixels() const { return fullDrag_; }
  /// Pixels per degree at the full drag: how far a finger moves for one degree.
  double PixelsPerDegree() const;

  /// The canvas pixel whose direction is nearest to `degrees` among those with a drag between
  /// `minDrag` and `maxDrag` pixels; when the canvas ends before `minDrag`, the farthest pixels on that
  /// ray (the fastest shot there is).
  Vec2 PixelFor(double degrees, double minDrag, double maxDrag) const;
  /// The fastest shot in a direction: PixelFor from the full drag to the canvas's edge.
  Vec2 FastestPixel(double degrees) const { return PixelFor(degrees, fullDrag_ + 0.5, 1e9); }

  double DirectionOf(Vec2 pixel) const;
  double DragOf(Vec2 pixel) const;
  static Vec2 ToWorld(Vec2 pixel);
  /// Whole pixels on the canvas (edges included).
  static bool OnCanvas(Vec2 pixel);

  /// a - b folded into [-180, 180).
  static double AngleDiff(double a, double b);
  static double Normalize(double degrees);

 private:
  Vec2 ballPixel_;
  double fullDrag_;
};
