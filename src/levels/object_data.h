#pragma once
// One placed object (or the ball) of a level, in world units.
#include <cstdint>
#include <string>

#include "platform/base/math.h"

struct ObjectData {
  std::string objectType;          // lower-cased object name; the template to instantiate
  Vec2 position;                   // centre of the rotated box, world units
  Vec2 size;                       // width and height of the box, world units
  float rotation = 0.0f;           // degrees, counter-clockwise
  std::int32_t waypointIndex = 0;  // number of the moving path that carries it; 0 when not given
  // As the editor shows it, for messages: its layer's name and the object's id (0 when the file gives
  // none) and name as written, and its box's top-left corner before turning, in file pixels (y down).
  std::string layerName;
  std::int32_t objectId = 0;
  std::string name;
  Vec2 filePosition;
};
