#include "levels/level_data.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace {

void Float(std::string& out, float value) {
  char buffer[32];
  // Adding +0 turns -0 (an unrotated object's negated rotation) into a plain 0.
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value + 0.0f));
  out += buffer;
}

void Vector(std::string& out, Vec2 v) {
  out += '[';
  Float(out, v.x);
  out += ',';
  Float(out, v.y);
  out += ']';
}

void Text(std::string& out, const std::string& text) {
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Object(std::string& out, const ObjectData& object) {
  out += "{\"objectType\":";
  Text(out, object.objectType);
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
    if (i > 0) out += ',';
    out += "{\"layerType\":";
    Text(out, level.layers[i].layerType);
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
    out += "{\"Type\":";
    Text(out, w.Type);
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
