/*
 * Guards the point list of a line: resizing and reading from JSON both leave at least
 * kMinPositions points, so code that draws the line can count on a first and a last one.
 * ReadFields parses into a separate list and moves it in only at the end, so one bad entry leaves
 * the earlier points as they were.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/base/log.h"

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<size_t>(std::max(count, kMinPositions)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= PositionCount()) {
    Log::Error("LineRenderer: point " + std::to_string(index) + " is outside its " +
               std::to_string(PositionCount()) + " points");
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::ReadFields(FieldReader& reader) {
  reader.Read("startColor", startColor);
  reader.Read("endColor", endColor);
  reader.Read("width", width);
  reader.Read("sortingOrder", sortingOrder);
  const nlohmann::json* raw = reader.Raw("positions");
  if (raw == nullptr) return;
  if (!raw->is_array() || raw->size() < static_cast<size_t>(kMinPositions)) {
    reader.Fail("positions", "expected an array of at least two points");
    return;
  }
  std::vector<Vec3> points;
  for (const nlohmann::json& p : *raw) {
    if (!p.is_array() || p.size() < 2 || p.size() > 3) {
      reader.Fail("positions", "each point is [x, y] or [x, y, z]");
      return;
    }
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < p.size(); ++i) {
      // A value that is not a number becomes NAN, so the one test below refuses it too. It also
      // refuses 1e39, finite as a double but beyond a float's range of about 3.4e38.
      const double d = p[i].is_number() ? p[i].get<double>() : NAN;
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        reader.Fail("positions", "each coordinate is a finite number");
        return;
      }
      xyz[i] = static_cast<float>(d);
    }
    points.push_back({xyz[0], xyz[1], xyz[2]});
  }
  positions_ = std::move(points);
}
