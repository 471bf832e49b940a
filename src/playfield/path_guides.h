#pragma once
// Faint guides of the moving paths (a line's two ends, a circle's ellipse and the orbits of what it
// carries) while the level waits for the shot, so a sliding piece shows where it goes before the
// player aims. Off with the path-guides setting; hidden once the ball flies.
#include <vector>

#include "paths/waypoint.h"
#include "platform/base/object_ref.h"
#include "platform/core/component.h"

class LineRenderer;

class PathGuides : public Component {
 public:
  static constexpr Color kColour{1.0f, 1.0f, 1.0f, 0.22f};
  static constexpr float kWidth = 0.035f;  // world units
  static constexpr int kOrder = -50;       // over the ground, under every piece
  static constexpr int kRingPoints = 64;

  bool enabledBySetting = true;  // the path-guides setting, read when the scene is built

  void Update() override;
  /// Whether the guides are drawn now.
  bool Shown() const { return shown_; }
  /// How many guide lines there are (made once the level's paths exist).
  int LineCount() const { return static_cast<int>(lineCount_); }

  /// The points of each line a path's guide takes: a line's two ends; a circle's ellipse, then one
  /// orbit a carried object.
  static std::vector<int> LinePoints(const Waypoint& path);
  /// Lays a path's guide lines (as LinePoints made them) on the path and what it carries, as they are now.
  static void Lay(const Waypoint& path, const WaypointData& data, const std::vector<Ref<LineRenderer>>& lines);

 private:
  struct Guide {
    Ref<Waypoint> path;
    WaypointData data;
    std::vector<Ref<LineRenderer>> lines;
  };
  void Make();
  void Place();
  std::vector<Guide> guides_;
  bool made_ = false;
  bool shown_ = false;
  std::size_t lineCount_ = 0;
};
