#include "playfield/path_guides.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "round/game_session.h"
#include "round/game_value.h"
#include "round/round_state.h"

namespace {
// Dividing by n - 1 puts the last point back on the first, which closes the outline: 64 points
// give 63 segments. The line needs at least two points, or the division is by zero.
void Ring(LineRenderer& line, Vec2 centre, Vec2 radii) {
  const int n = line.PositionCount();
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * mathf::kPi * static_cast<float>(i) / static_cast<float>(n - 1);
    line.SetPosition(i, Vec3(centre + Vec2{radii.x * std::cos(a), radii.y * std::sin(a)}, 0.0f));
  }
}
}  // namespace

void PathGuides::Make() {
  // Set before anything can return, so the lines are built at most once in this component's life.
  made_ = true;
  const auto& paths = GameValue::Current().waypoints;
  if (!paths) return;
  auto line = [this](int points) {
    GameObject* object = world().CreateGameObject("PathGuide", gameObject());
    auto* l = object->AddComponent<LineRenderer>();
    l->startColor = l->endColor = kColour;
    l->width = kWidth;
    l->sortingOrder = kOrder;
    l->SetPositionCount(points);
    l->SetEnabled(false);  // until Update shows them
    ++lineCount_;
    return Ref<LineRenderer>(l);
  };
  for (const Ref<Waypoint>& ref : *paths) {
    Waypoint* path = ref.Get();
    // A path that is gone or has no data gets no guide, so guides_ may be shorter than the level's
    // path list.
    if (path == nullptr || !path->Data) continue;
    // The data is copied, so later changes to the path's own data do not move the guide.
    Guide guide{ref, *path->Data, {}};
    for (const int points : LinePoints(*path)) guide.lines.push_back(line(points));
    guides_.push_back(std::move(guide));
  }
}

std::vector<int> PathGuides::LinePoints(const Waypoint& path) {
  if (!path.Data || path.Data->Type != "circle") return {2};
  // A circle carrying three objects takes four lines of 64 points each.
  return std::vector<int>(1 + path.gameObject()->Children().size(), kRingPoints);
}

// Lines run between two points of their carrier's frame (the world when none); a circle turns what
// it carries about its own position.
void PathGuides::Lay(const Waypoint& path, const WaypointData& data, const std::vector<Ref<LineRenderer>>& lines) {
  if (lines.empty()) return;
  const GameObject* object = path.gameObject();
  if (data.Type == "circle") {
    const Vec2 centre = object->Position().xy();
    // Here target is the full width and height: a target of (4, 2) gives radii 2 and 1.
    if (LineRenderer* box = lines[0].Get()) Ring(*box, centre, data.target * 0.5f);
    const std::vector<GameObject*>& carried = object->Children();
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // The line count was fixed when the guide was built. If the circle has since lost a child,
      // the spare orbit shrinks to a point; a child added later gets none.
      const float radius = i - 1 < carried.size() ? Vec2::Distance(carried[i - 1]->Position().xy(), centre) : 0.0f;
      if (LineRenderer* orbit = lines[i].Get()) Ring(*orbit, centre, {radius, radius});
    }
  } else if (LineRenderer* l = lines[0].Get()) {
    const GameObject* carrier = object->Parent();
    const Vec2 from = carrier ? carrier->TransformPoint(data.position) : data.position;
    const Vec2 to = carrier ? carrier->TransformPoint(data.target) : data.target;
    l->SetPosition(0, Vec3(from, 0.0f));
    l->SetPosition(1, Vec3(to, 0.0f));
  }
}

void PathGuides::Place() {
  for (Guide& guide : guides_)
    if (const Waypoint* path = guide.path.Get()) Lay(*path, guide.data, guide.lines);
}

void PathGuides::Update() {
  const RoundState* round = RoundState::Live(world());
  const bool waiting = round != nullptr && round->CurrentState() == GameState::Begin;
  if (!made_ && waiting && GameValue::Current().waypoints) Make();
  const bool show = enabledBySetting && waiting && lineCount_ > 0;
  // Laid out before the renderers are enabled, so the first visible frame already has the right
  // points.
  if (show) Place();
  if (show != shown_) {
    shown_ = show;
    for (Guide& guide : guides_)
      for (const Ref<LineRenderer>& l : guide.lines)
        if (LineRenderer* r = l.Get()) r->SetEnabled(show);
  }
}
