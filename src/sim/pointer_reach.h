#pragma once
// Where a player's finger can release a shot: on the canvas of the game's default window, 450 x 800
// pixels, since the window keeps a drag that leaves the canvas on its edge. The sums between the
// canvas's pixels (y down, from the top-left corner) and world units are the game camera's at that size.
#include "platform/base/math.h"

struct ReachedRelease {
  Vec2 release;          // world units
  bool clamped = false;  // the point asked for lay off the canvas and was moved onto its edge
};

namespace pointer_reach {

inline constexpr int kCanvasWidth = 450;
inline constexpr int kCanvasHeight = 800;

Vec2 PixelToWorld(Vec2 pixel);
Vec2 WorldToPixel(Vec2 world);
/// The release the game makes of a release at `world`: unchanged on the canvas, else the nearest point
/// of its edge.
ReachedRelease Reach(Vec2 world);

}  // namespace pointer_reach
