#include "sim/level_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "levels/model_level.h"
#include "sim/level_solver.h"
#include "sim/headless_play.h"
#include "sim/level_survey.h"
#include "sim/pointer_reach.h"
#include "sim/shot_space.h"

namespace {

constexpr float kTouch = 0.002f;   // world units: closer than this counts as touching
constexpr float kOutside = 0.002f;  // world units past the border
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kTimingFrames = 15;  // frames tried to each side of the stored wait
constexpr double kRunCap = 3.0;    // runs are followed to this many gate widths on each side
constexpr double kClearlyMore = 1.25;  // the 2-star run over the 3-star one
constexpr double kRingStep = 1.0;      // degrees between the directions of the 2-star ring
constexpr float kSeamSpacing = 0.02f;  // world units between the points sampled along a seam
constexpr float kSeamReach = 0.03f;    // a bounce whose ball comes this close past its radius is at a seam
constexpr int kSeamNeighbours = 5;     // shots each side of the stored one (gate tenths) looked at for seams
constexpr double kScanDegrees = 2.0;   // the fastest-win ring of a moving level (static: 1 degree)
constexpr std::int32_t kScanMaxWait = 120;  // release frames it covers,
constexpr std::int32_t kScanWaitStep = 8;   // every eighth

std::string Fixed(double v, int digits = 2) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return buffer;
}

// Where a designer finds a point in the level editor: file pixels from the frame's top-left corner.
std::string FilePoint(Vec2 world) {
  // 64 pixels make a world unit, the world origin sits at pixel (180, 320), and y is flipped
  // because file rows grow downwards: world (1, 2) becomes (244, 192).
  return "(" + Fixed(world.x * 64.0 + 180.0, 0) + ", " + Fixed(320.0 - world.y * 64.0, 0) + ")";
}

// A number as the editor shows it: at most two decimals, none when whole.
std::string EditorNumber(float v) {
  std::string text = Fixed(v, 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// An object as the designer finds it in the editor: its layer, id and the position the editor shows
// (its box's top-left corner), not its centre.
std::string InEditor(const ObjectData& o) {
  return "(layer '" + o.layerName + "', object " + std::to_string(o.objectId) + ") at (" + EditorNumber(o.filePosition.x) +
         ", " + EditorNumber(o.filePosition.y) + ")";
}

std::vector<const ObjectData*> Placed(const LevelData& model) {
  std::vector<const ObjectData*> out;
  for (const LayerData& layer : model.layers)
    for (const ObjectData& o : layer.objects) out.push_back(&o);
  return out;
}

std::string Describe(const SurveyObject& o, const std::vector<const ObjectData*>& placed) {
  if (o.modelIndex < placed.size()) return o.kind + " \"" + o.name + "\" " + InEditor(*placed[o.modelIndex]);
  return o.kind + " \"" + o.name + "\" at file " + FilePoint(o.position);
}

// Separating axes: does the convex outline overlap the box?
bool Overlaps(const std::vector<Vec2>& outline, Vec2 min, Vec2 max) {
  if (outline.empty()) return false;
  Vec2 lo = outline[0], hi = outline[0];
  for (const Vec2 p : outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // The box's own two axes are tested first through the outline's bounds. Equal edges count as
  // apart, so shapes that merely touch do not overlap.
  if (hi.x <= min.x || lo.x >= max.x || hi.y <= min.y || lo.y >= max.y) return false;
  const Vec2 box[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    // A normal to the edge. It is left unnormalised because both shapes are projected on the same
    // vector and only the order of the results matters.
    const Vec2 n{b.y - a.y, a.x - b.x};
    float pMin = std::numeric_limits<float>::max(), pMax = -pMin, bMin = pMin, bMax = -pMin;
    for (const Vec2 p : outline) {
      const float d = p.x * n.x + p.y * n.y;
      pMin = std::min(pMin, d);
      pMax = std::max(pMax, d);
    }
    for (const Vec2 p : box) {
      const float d = p.x * n.x + p.y * n.y;
      bMin = std::min(bMin, d);
      bMax = std::max(bMax, d);
    }
    // One axis with a gap proves the shapes apart. This holds only for convex outlines; a hollow
    // in a concave one would be treated as filled.
    if (pMax <= bMin || bMax <= pMin) return false;
  }
  return true;
}

// Distance from a point to a convex outline, 0 inside.
float Distance(const std::vector<Vec2>& outline, Vec2 p) {
  // Without an edge there is nothing to measure, and the huge result keeps such an outline from
  // ever counting as touched.
  if (outline.size() < 2) return std::numeric_limits<float>::max();
  bool inside = true;
  float sign = 0.0f, best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross != 0.0f) {
      // The first non-zero cross product fixes which side is the inner one, so the outline may
      // wind either way. A later edge that sees the point on the other side puts it outside.
      if (sign == 0.0f) sign = cross > 0 ? 1.0f : -1.0f;
      else if ((cross > 0) != (sign > 0)) inside = false;
    }
    const Vec2 ab{b.x - a.x, b.y - a.y};
    const float len = ab.x * ab.x + ab.y * ab.y;
    // The nearest point of the edge as a fraction of its length; a zero-length edge uses its start
    // instead of dividing by zero. The clamp then keeps the point between the two ends.
    float t = len > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = a.x + ab.x * t - p.x, dy = a.y + ab.y * t - p.y;
    best = std::min(best, std::sqrt(dx * dx + dy * dy));
  }
  return inside ? 0.0f : best;
}

void Lint(const LevelData& model, const LevelSurvey& survey, std::vector<std::string>& out) {
  // Paths.
  std::set<std::int32_t> paths;
  for (const WaypointData& w : model.waypoints) paths.insert(w.Index);
  for (const LayerData& layer : model.layers)
    for (const ObjectData& o : layer.objects)
      if (o.waypointIndex != 0 && paths.count(o.waypointIndex) == 0)
        out.push_back(o.objectType + " " + InEditor(o) + " rides path " +
                      std::to_string(o.waypointIndex) + ", which no path has");
  for (const WaypointData& w : model.waypoints)
    if (w.linkWaypointIndex != 0 && paths.count(w.linkWaypointIndex) == 0)
      out.push_back("path " + std::to_string(w.Index) + " rides path " + std::to_string(w.linkWaypointIndex) +
                    ", which no path has");
  // Crystals, milestones, portals.
  if (model.minCrystal > survey.crystals)
    out.push_back("the level needs " + std::to_string(model.minCrystal) + " crystals but holds " +
                  std::to_string(survey.crystals) + ": it cannot be won");
  const float t3 = model.milestones[0], t2 = model.milestones[1];
  if (t3 <= 0.0f || t2 <= 0.0f)
    out.push_back("milestone missing (\"t3,t2\" both above 0): every win earns one star");
  else if (t3 >= t2)
    out.push_back("milestones reversed or equal: 3 stars up to " + Fixed(t3) + " s but 2 up to " + Fixed(t2) + " s");
  if (survey.portals == 1)
    out.push_back("1 portal: a portal sends the ball to its partner and this one has none; add a second portal or remove it");
  if (survey.portals > 2)
    out.push_back(std::to_string(survey.portals) +
                  " portals: the pairing is hub-like (the first portal leads to the second, every other one to the first)");

  // Geometry, once for each object and problem.
  // Objects keep their order in every sample (nothing is collected or broken before the launch); one
  // that rides a path is named by where it starts and said to pass where it was seen.
  std::set<std::pair<std::size_t, std::string>> said;
  auto once = [&](std::size_t index, const std::string& what, const std::string& line) {
    if (said.insert({index, what}).second) out.push_back(line);
  };
  const std::vector<SurveyObject>& start = survey.samples.front();
  const std::vector<const ObjectData*> placed = Placed(model);
  for (std::size_t s = 0; s < survey.samples.size(); ++s) {
    const std::vector<SurveyObject>& objects = survey.samples[s];
    for (std::size_t i = 0; i < objects.size() && i < start.size(); ++i) {
      const SurveyObject& o = objects[i];
      const bool moved = o.position.x != start[i].position.x || o.position.y != start[i].position.y;
      const std::string who = Describe(start[i], placed);
      const std::string where = moved ? " passes at file " + FilePoint(o.position) : "";
      for (const std::vector<Vec2>& outline : o.outlines) {
        for (const HudElement& h : survey.hud) {
          const std::string top = h.name.substr(0, h.name.find('/'));  // a button's icon is the button
          if (Overlaps(outline, h.min, h.max))
            once(i, "hud:" + top, who + where + (moved ? " under" : " lies under") + " the HUD's " + top + " at 450x800");
        }
        bool outside = false;
        for (const Vec2 p : outline)
          outside = outside || std::abs(p.x) > survey.border.x + kOutside || std::abs(p.y) > survey.border.y + kOutside;
        if (outside) once(i, "arena", who + (moved ? " passes at file " + FilePoint(o.position) + " reaching" : " reaches") +
                                          " outside the arena");
        if (s == 0 && Distance(outline, survey.ball) <= survey.ballRadius + kTouch)
          once(i, "ball", "the ball starts inside or touching " + who);
      }
    }
  }
}

// Two solids that touch or overlap, and the points where they do.
struct Seam {
  std::size_t a = 0, b = 0;  // indexes into the survey's objects
  std::vector<Vec2> points;
};

bool Solid(const SurveyObject& o) { return o.kind == "obstacle" || o.kind == "brick"; }

// Solids that stay where they start and touch another such solid (closer than kTouch), with the points
// of each outline that lie within kTouch of the other, a few hundredths of a unit apart.
std::vector<Seam> FindSeams(const LevelSurvey& survey) {
  std::vector<Seam> seams;
  const std::vector<SurveyObject>& start = survey.samples.front();
  std::vector<bool> still(start.size(), true);
  for (const std::vector<SurveyObject>& sample : survey.samples)
    for (std::size_t i = 0; i < sample.size() && i < start.size(); ++i)
      still[i] = still[i] && sample[i].position.x == start[i].position.x && sample[i].position.y == start[i].position.y;
  auto sampled = [](const std::vector<Vec2>& outline, const std::vector<Vec2>& other, std::vector<Vec2>& out) {
    for (std::size_t e = 0; e < outline.size(); ++e) {
      const Vec2 a = outline[e], b = outline[(e + 1) % outline.size()];
      const float length = Vec2::Distance(a, b);
      const int n = std::max(1, static_cast<int>(std::ceil(length / kSeamSpacing)));
      for (int k = 0; k <= n; ++k) {
        const Vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
        if (Distance(other, p) <= kTouch) out.push_back(p);
      }
    }
  };
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (!Solid(start[i]) || !still[i]) continue;
    for (std::size_t j = i + 1; j < start.size(); ++j) {
      if (!Solid(start[j]) || !still[j]) continue;
      Seam seam{i, j, {}};
      for (const std::vector<Vec2>& oa : start[i].outlines)
        for (const std::vector<Vec2>& ob : start[j].outlines) {
          sampled(oa, ob, seam.points);
          sampled(ob, oa, seam.points);
        }
      if (!seam.points.empty()) seams.push_back(std::move(seam));
    }
  }
  return seams;
}

// Turns a direction into a release pixel while keeping the pull of the stored shot, so that
// neighbouring probes differ in direction and hardly in speed. A shot below full pull may vary by
// 1.5 pixels of drag either way, which leaves room to find a whole pixel near the wanted
// direction.
struct Probe {
  ShotSpace space;
  bool fastest;
  double drag;
  Vec2 PixelFor(double direction) const {
    return fastest ? space.FastestPixel(direction) : space.PixelFor(direction, drag - 1.5, drag + 1.5);
  }
};

}  // namespace

LevelCheck CheckLevel(std::int32_t level, const std::optional<StoredSolution>& solution, const CheckOptions& options) {
  LevelCheck check;
  check.level = level;
  auto& problems = check.problems;

  const LevelSurvey survey = SurveyLevel(level, -1, 10, options.model);
  const auto model = survey.model;
  if (!survey.ok || model == nullptr || model->levelOrder != level) {
    problems.push_back(survey.error.empty() ? "the level could not be built" : survey.error);
    return check;
  }
  Lint(*model, survey, problems);
  for (const std::string& warning : model->warnings) problems.push_back(warning);

  if (!solution) {
    problems.push_back("no stored solution: solve the level and store its shot (tools/solutions_update.py)");
    return check;
  }
  const LevelGates gates = LevelGates::ForLevel(level);
  const Shot stored = solution->shot;
  const ReachedRelease reach = pointer_reach::Reach(stored.release);
  if (reach.clamped) {
    problems.push_back("the stored release lies off the 450x800 canvas: no player can make it");
    return check;
  }
  AttemptRunner runner(level, options.maxSeconds, options.model);
  const ShotResult first = runner.Run(stored);
  if (!first.Won()) {
    problems.push_back(std::string("the stored shot does not win (") + HeadlessPlay::OutcomeName(first.outcome) + ")");
    return check;
  }
  Vec2 ball;
  float maxSpeed = 0.0f;
  if (!LocateBall(level, ball, maxSpeed, options.model)) {
    problems.push_back("the ball could not be launched");
    return check;
  }
  const Vec2 pixel = pointer_reach::WorldToPixel(stored.release);
  Probe probe{ShotSpace(ball, maxSpeed), false, 0.0};
  probe.drag = probe.space.DragOf(pixel);
  probe.fastest = probe.drag >= probe.space.FullDragPixels() - 0.5;
  const double direction = probe.space.DirectionOf(pixel);

  // Runs around the stored direction, in steps of a tenth of the gate.
  const double step = gates.winDegrees / 10.0;
  const int cap = static_cast<int>(std::lround(kRunCap * gates.winDegrees / step));
  double best = solution->bestTime.value_or(first.time);
  best = std::min(best, static_cast<double>(first.time));
  auto meets = [](const ShotResult& r, int stars) { return r.Won() && r.stars >= stars; };
  int reach3[2] = {0, 0}, reach2[2] = {0, 0}, reachWin[2] = {0, 0};
  bool capped3 = false;
  for (int side = 0; side < 2; ++side) {
    const double sign = side == 0 ? -1.0 : 1.0;
    bool open3 = meets(first, 3), open2 = meets(first, 2), openWin = true;
    for (int k = 1; k <= cap && (open3 || open2 || openWin); ++k) {
      const Vec2 p = probe.PixelFor(direction + sign * k * step);
      const ShotResult r = runner.Run({ShotSpace::ToWorld(p), stored.waitFrames, stored.seed});
      if (r.Won()) best = std::min(best, static_cast<double>(r.time));
      if (open3 && meets(r, 3)) reach3[side] = k; else open3 = false;
      if (open2 && meets(r, 2)) reach2[side] = k; else open2 = false;
      if (openWin && r.Won()) reachWin[side] = k; else openWin = false;
      if (k == cap && open3) capped3 = true;
    }
  }
  auto width = [&](const int r[2], bool centre) { return centre ? (r[0] + r[1] + 1) * step : 0.0; };
  const double win = width(reachWin, true), star3 = width(reach3, meets(first, 3)), star2 = width(reach2, meets(first, 2));

  // Everywhere else, a 1 degree ring: how many directions earn 3 stars and how many at least 2.
  double measure3 = star3, measure2 = star2;
  const double scanned = cap * step;
  for (int d = 1; d < 360; ++d) {
    if (d <= scanned || 360 - d <= scanned) continue;
    const Vec2 p = probe.PixelFor(direction + d);
    const ShotResult r = runner.Run({ShotSpace::ToWorld(p), stored.waitFrames, stored.seed});
    if (r.Won()) best = std::min(best, static_cast<double>(r.time));
    measure3 += meets(r, 3) ? 1.0 : 0.0;
    measure2 += meets(r, 2) ? 1.0 : 0.0;
  }
  if (win < gates.winDegrees)
    problems.push_back("the winning run around the stored shot is " + Fixed(win) + " deg, below " + Fixed(gates.winDegrees));
  if (star3 < gates.star3Degrees)
    problems.push_back("the 3-star run around the stored shot is " + Fixed(star3) + " deg, below " + Fixed(gates.star3Degrees) +
                       (meets(first, 3) ? "" : " (the stored shot earns " + std::to_string(first.stars) + " stars)"));
  // A winning run narrower than the ring's own step is one line that the ring cannot split into
  // faster and slower directions: the 3-star run gate alone speaks for it.
  if (win >= kRingStep && measure3 > 0.0 && measure2 < kClearlyMore * measure3)
    problems.push_back("2 stars are not reachable by clearly more directions than 3 (about " + Fixed(measure2, 1) +
                       " against " + Fixed(measure3, 1) + " deg of the ring)");

  // Seeds.
  int kept = 0;
  for (int k = 0; k < options.seeds; ++k) {
    const ShotResult r = runner.Run({stored.release, stored.waitFrames, static_cast<std::uint64_t>(k)});
    kept += r.outcome == first.outcome && r.stars == first.stars ? 1 : 0;
  }
  const double seedShare = options.seeds > 0 ? static_cast<double>(kept) / options.seeds : 1.0;
  if (seedShare < gates.seedShare)
    problems.push_back("the stored shot keeps its outcome on " + Fixed(seedShare * 100, 0) + "% of seeds, below 90%");

  // The release moment on levels with moving parts.
  std::optional<double> timing;
  if (!model->waypoints.empty()) {
    int frames = 1;
    for (int sign : {-1, 1})
      for (int d = 1; d <= kTimingFrames; ++d) {
        const std::int32_t wait = stored.waitFrames + sign * d;
        if (wait < 0 || !runner.Run({stored.release, wait, stored.seed}).Won()) break;
        ++frames;
      }
    timing = frames * kFrameMs;
    if (*timing < gates.timingMs)
      problems.push_back("the stored shot wins in a timing window of " + Fixed(*timing, 0) + " ms, below 150");
  }

  // Bounces at a seam: where two solids touch, the ball meets an edge beside a face, which players
  // read as a wall that is not flat. Looked at for the stored shot and its neighbours.
  if (const std::vector<Seam> seams = FindSeams(survey); !seams.empty()) {
    std::set<std::size_t> told;
    for (int i = 0; i <= 2 * kSeamNeighbours; ++i) {
      const int k = i % 2 == 0 ? i / 2 : -(i + 1) / 2;  // the stored shot first, then outward
      HeadlessPlay::Options play;
      play.level = level;
      play.release = k == 0 ? stored.release : ShotSpace::ToWorld(probe.PixelFor(direction + k * step));
      play.waitFrames = stored.waitFrames;
      play.seed = stored.seed;
      play.maxSeconds = options.maxSeconds;
      play.model = options.model;  // played out, for its events
      const HeadlessPlay::Result r = HeadlessPlay::Run(play);
      if (!r.ok) continue;
      for (const PlayEvent& e : r.attempt.events) {
        if (e.type != PlayEventType::Bounce) continue;
        for (std::size_t n = 0; n < seams.size(); ++n) {
          if (told.count(n) != 0) continue;
          for (const Vec2 p : seams[n].points) {
            if (Vec2::Distance(p, e.position) > survey.ballRadius + kSeamReach) continue;
            told.insert(n);
            const std::vector<const ObjectData*> placed = Placed(*model);
            problems.push_back(Describe(survey.samples.front()[seams[n].a], placed) + " and " +
                               Describe(survey.samples.front()[seams[n].b], placed) + " touch, and " +
                               (k == 0 ? std::string("the stored shot") : "a shot " + Fixed(k * step) + " deg beside it") +
                               " bounces at their seam at file " + FilePoint(p) + ": part them or make them one piece");
            break;
          }
        }
      }
    }
  }

  // The fastest win anywhere, not only near the stored shot: a ring at the fastest drag at every
  // eighth release frame of the first two seconds (and the stored one), beside the best time the
  // solver's own search stored.
  std::string bestShot = "the stored shot's neighbourhood";
  {
    const Probe fastest{probe.space, true, 0.0};
    std::vector<std::int32_t> waits{stored.waitFrames};
    if (!model->waypoints.empty())
      for (std::int32_t w = 0; w <= kScanMaxWait; w += kScanWaitStep)
        if (w != stored.waitFrames) waits.push_back(w);
    const double stepDegrees = model->waypoints.empty() ? 1.0 : kScanDegrees;
    for (const std::int32_t wait : waits)
      for (double d = 0.0; d < 360.0; d += stepDegrees) {
        const Shot shot{ShotSpace::ToWorld(fastest.PixelFor(d)), wait, 0};
        const ShotResult r = runner.Run(shot);
        if (r.Won() && r.time < best) {
          best = r.time;
          bestShot = "a win at " + PlayArguments(shot);
        }
      }
  }
  if (solution->bestTime && *solution->bestTime <= best) bestShot = "the solver's search";

  // The 3-star milestone against the best time.
  const double t3 = model->milestones[0], margin = LevelGates::StarMargin(best);
  if (t3 > 0.0 && t3 <= best)
    problems.push_back("the 3-star milestone " + Fixed(t3) + " s is not above the best time " + Fixed(best) + " s");
  else if (t3 > best + margin)
    problems.push_back("the 3-star milestone " + Fixed(t3) + " s lies more than " + Fixed(margin) +
                       " s above the best time " + Fixed(best) + " s (" + bestShot + ")");

  check.figures = "win " + Fixed(win) + " deg, 3-star " + Fixed(star3) + (capped3 ? "+" : "") + " deg, 2-star " +
                  Fixed(star2) + " deg; of the ring 3-star " + Fixed(measure3, 1) + " deg, 2-star " + Fixed(measure2, 1) +
                  " deg; seeds " + Fixed(seedShare * 100, 0) + "%" +
                  (timing ? ", timing " + Fixed(*timing, 0) + " ms" : "") + ", best " + Fixed(best) + " s";
  return check;
}
