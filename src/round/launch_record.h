#pragma once
// One launch of an attempt as the player made it, kept so the attempt can be written down and played
// again: where the finger was released, in which frame, under which seed, and what the ball got.
#include <cstdint>

#include "platform/base/math.h"

struct LaunchRecord {
  static constexpr int kCanvasWidth = 450;   // the canvas `release` is measured on, pixels
  static constexpr int kCanvasHeight = 800;

  Vec2 release;              // the release on the 450 x 800 canvas, pixels, y down from the top-left
  std::uint64_t frame = 0;   // the world's frame count in the release's frame
  std::uint64_t armedFrame = 0;  // the world's frame count when the input was armed for this launch
  std::uint64_t seed = 0;    // the round's seed (the random source's, given when the attempt began)
  bool afterRevive = false;  // the launch that followed a revive
  Vec2 velocity;             // unit direction handed to the ball
  float speed = 0.0f;        // world units per second
  Vec2 position;             // the ball's centre at the launch, world units
  bool operator==(const LaunchRecord&) const = default;
};
