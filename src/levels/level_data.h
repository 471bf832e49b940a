#pragma once
// The level model: everything a level file says, converted to world units. Plain data, never changed
// once read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "levels/layer_data.h"
#include "levels/object_data.h"
#include "levels/waypoint_data.h"

struct LevelData {
  std::int32_t levelOrder = 0;            // number of the level this model was read for
  std::int32_t maxBounce = 0;             // bounce budget
  std::int32_t minCrystal = 0;            // crystals to collect to win
  std::array<float, 2> milestones{};      // largest times (s) for three and for two stars
  ObjectData ballData;                    // placement of the ball
  std::vector<LayerData> layers;          // every other object layer, in file order
  std::vector<WaypointData> waypoints;    // moving paths, in file order; empty without a path layer
  std::vector<std::string> warnings;      // what the file says that the game does not show, one line each
  std::string sha256;                     // SHA-256 (hex) of the file's bytes as read; "" when read from a document
};

/// The model as one JSON object on one line, floats with 9 significant digits; keys in model order.
std::string LevelDataToJson(const LevelData& level);
