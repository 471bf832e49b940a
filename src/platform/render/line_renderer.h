#pragma once
// Plain state of a line through two or more world points, drawn while the component is enabled (the
// renderer reads it; nothing here draws). The colour runs from startColor at the first point to
// endColor at the last.
#include <vector>

#include "platform/core/component.h"
#include "platform/base/math.h"

class LineRenderer : public Component {
 public:
  static constexpr int kMinPositions = 2;

  Color startColor = Color::White();  // at the first point
  Color endColor = Color::White();    // at the last point
  float width = 0.05f;                // world units
  int sortingOrder = 0;               // higher draws on top

  int PositionCount() const { return static_cast<int>(positions_.size()); }
  /// Resizes the point list (never below two points); new points are at the origin.
  void SetPositionCount(int count);
  /// Sets point `index` (world units); an index outside the list is ignored with one log line.
  void SetPosition(int index, Vec3 position);
  /// Point `index`, or the origin for an index outside the list.
  Vec3 GetPosition(int index) const;
  const std::vector<Vec3>& Positions() const { return positions_; }

  /// "startColor", "endColor", "width", "sortingOrder", "positions" ([[x, y] or [x, y, z], ...], at
  /// least two points).
  void ReadFields(FieldReader& reader) override;

 private:
  std::vector<Vec3> positions_ = std::vector<Vec3>(kMinPositions);
};
