/*
 * Builds the JSON text of a level model by appending to one string, in a key order fixed by the
 * order of the statements. Strings, floats and vectors go through json_text, while keys, commas
 * and brackets are written by hand, so a new field must bring its own comma.
 */
#include "levels/level_data.h"

#include "platform/store/json_text.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace {

using json_text::Float;
using json_text::String;
void Vector(std::string& out, Vec2 v) { json_text::Pair(out, v); }

// Writes the ball and the layers' objects alike, so both have the same keys.
void Object(std::string& out, const ObjectData& object) {
  out += "{\"objectType\":";
  String(out, object.objectType);
  out += ",\"position\":";
  Vector(out, object.position);
  out += ",\"size\":";
  Vector(out, object.size);
  out += ",\"rotation\":";
  Float(out, object.rotation);
  out += ",\"waypointIndex\":" + std::to_string(object.waypointIndex) + "}";
}

}  // namespace

std::string LevelDataToJson(const LevelData& level) {
  std::string out = "{\"levelOrder\":" + std::to_string(level.levelOrder);
  out += ",\"maxBounce\":" + std::to_string(level.maxBounce);
  out += ",\"minCrystal\":" + std::to_string(level.minCrystal);
  out += ",\"milestones\":[";
  Float(out, level.milestones[0]);
  out += ',';
  Float(out, level.milestones[1]);
  out += "],\"ballData\":";
  Object(out, level.ballData);
  out += ",\"layers\":[";
  for (std::size_t i = 0; i < level.layers.size(); ++i) {
    // The comma goes before an element, except the first, so an empty list becomes [] and no comma
    // trails.
    if (i > 0) out += ',';
    out += "{\"layerType\":";
    String(out, level.layers[i].layerType);
    out += ",\"objects\":[";
    for (std::size_t j = 0; j < level.layers[i].objects.size(); ++j) {
      if (j > 0) out += ',';
      Object(out, level.layers[i].objects[j]);
    }
    out += "]}";
  }
  out += "],\"waypoints\":[";
  for (std::size_t i = 0; i < level.waypoints.size(); ++i) {
    const WaypointData& w = level.waypoints[i];
    if (i > 0) out += ',';
    // The capitals in "Type" and "Index" are part of the output; the neighbouring keys start in
    // lower case.
    out += "{\"Type\":";
    String(out, w.Type);
    out += ",\"Index\":" + std::to_string(w.Index);
    out += ",\"position\":";
    Vector(out, w.position);
    out += ",\"target\":";
    Vector(out, w.target);
    out += ",\"duration\":";
    Float(out, w.duration);
    out += ",\"linkWaypointIndex\":" + std::to_string(w.linkWaypointIndex) + "}";
  }
  out += "]}";
  return out;
}
