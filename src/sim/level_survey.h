#pragma once
// A level as the checker sees it: built headless in the game scene on the default window's 450x800
// canvas, with the outlines of every solid and trigger object (sampled over the first seconds, so
// objects that ride paths are seen where they go), the ball, the arena and the rectangles of the HUD
// in world units.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"

struct LevelData;

struct SurveyObject {
  std::string kind;  // "obstacle", "brick", "crystal", "hole", "portal"
  std::string name;  // the object's name (its template)
  Vec2 position;     // world units, at this sample
  std::vector<std::vector<Vec2>> outlines;  // each collider as a convex outline, world units
  std::size_t modelIndex = 0;  // the placed object it was built from, counting over the model's layers
};

struct HudElement {
  std::string name;  // path below the HUD node, "BtnPause"
  Vec2 min, max;     // world units
};

struct LevelSurvey {
  bool ok = false;
  std::string error;
  Vec2 ball;
  float ballRadius = 0.0f;
  Vec2 border;  // half-width and half-height of the arena
  std::int32_t crystals = 0;
  std::int32_t portals = 0;
  std::vector<HudElement> hud;
  std::vector<std::vector<SurveyObject>> samples;  // the objects at each sample, the first at the start
  std::shared_ptr<const LevelData> model;  // the model the level was built from
};

/// Builds level `level` (`model` when given, a level file's, else the shipped file) and looks at it
/// every `every` frames for `frames` frames after the first; with `frames` below 0, long enough for
/// every path to go its whole way there and back (6 to 30 seconds).
LevelSurvey SurveyLevel(std::int32_t level, int frames = -1, int every = 10,
                        const std::shared_ptr<const LevelData>& model = nullptr);
/// The shipped level `level`'s model, read as the game scene reads it; null (one line logged) when it
/// cannot be.
std::shared_ptr<const LevelData> ShippedModel(std::int32_t level);
