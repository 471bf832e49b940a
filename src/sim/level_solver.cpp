#include "sim/level_solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "sim/level_survey.h"
#include "sim/pointer_reach.h"
#include "sim/shot_pool.h"
#include "sim/shot_space.h"

namespace {

using Outcome = HeadlessPlay::Outcome;

constexpr double kFine = 0.01;    // degrees: the finest direction step
constexpr double kMedium = 0.1;   // degrees
constexpr int kCoarseCandidates = 8;
constexpr int kMediumCandidates = 6;
constexpr double kStaticCoarse = 0.25;  // degrees: the first ring of a level without moving parts
constexpr int kMinWaitFrames = 120;     // release frames tried on moving levels: two seconds' wait, or
constexpr int kMaxWaitFrames = 240;     // the paths' longest round trip up to four seconds,
constexpr int kWaitStep = 2;            // every other frame
constexpr int kMovingCandidates = 24;   // coarse candidates refined on moving levels
constexpr int kMeasuredRuns = 12;       // distinct runs measured for the widest
constexpr double kMaxRunSide = 20.0;  // degrees measured to each side of a run's seed
constexpr int kMaxTimingFrames = 30;  // frames tried to each side of a shot's wait
constexpr double kFrameMs = 1000.0 / 60.0;

enum class Goal { Win, Star2, Star3 };
bool Meets(const ShotResult& r, Goal goal) {
  if (!r.Won()) return false;
  if (goal == Goal::Star3) return r.stars >= 3;
  if (goal == Goal::Star2) return r.stars >= 2;
  return true;
}

// A drag class: the fastest reachable drag, or about `drag` pixels.
struct Drag {
  double pixels = 0.0;  // 0: the fastest
  bool operator<(const Drag& o) const { return pixels < o.pixels; }
  bool operator==(const Drag& o) const { return pixels == o.pixels; }
};

struct Sample {
  double direction = 0.0;  // asked for
  Drag drag;
  Vec2 pixel;
  std::int32_t wait = 0;
  ShotResult result;
};

// Better first: wins, more stars, fewer crystals left, sooner.
auto Score(const Sample& s) {
  // The larger tuple is the better shot, so crystals left and time are negated. A 3-star win in 9
  // s beats a 2-star win in 5 s, and time decides only when everything before it is equal.
  return std::make_tuple(s.result.Won() ? 1 : 0, s.result.stars, -s.result.crystalRemain, -s.result.time);
}

class Search {
 public:
  Search(const SolveOptions& o, Vec2 ball, float maxSpeed)
      : o_(o), pool_(o.level, o.maxSeconds, o.jobs, o.model), space_(ball, maxSpeed) {}

  const ShotSpace& Space() const { return space_; }
  std::int64_t Attempts() const { return pool_.Attempts(); }
  int Jobs() const { return pool_.Jobs(); }

  Vec2 PixelFor(double direction, Drag drag) const {
    // Zero or less selects the fastest pixel; otherwise a band 3 pixels wide is passed, because
    // whole pixels seldom lie at exactly the drag asked for. A drag of 100 searches from 98.5 to
    // 101.5.
    if (drag.pixels <= 0.0) return space_.FastestPixel(direction);
    return space_.PixelFor(direction, drag.pixels - 1.5, drag.pixels + 1.5);
  }

  struct Ask {
    double direction;
    Drag drag;
    std::int32_t wait;
  };
  /// Runs what is not known yet, in one batch.
  std::vector<Sample> Eval(const std::vector<Ask>& asks) {
    // The answers have the order and count of the asks, duplicates included; Expand finds its
    // results by position and depends on this.
    std::vector<Sample> out;
    std::vector<Shot> todo;
    std::vector<Key> todoKeys;
    out.reserve(asks.size());
    for (const Ask& a : asks) {
      Sample s;
      s.direction = ShotSpace::Normalize(a.direction);
      s.drag = a.drag;
      s.wait = a.wait;
      s.pixel = PixelFor(s.direction, a.drag);
      out.push_back(s);
      const Key key = KeyOf(s.pixel, a.wait, 0);
      // The cache is filled only after the loop, so keys already queued in this batch are checked
      // too. At fine steps several directions fall on the same pixel and then share one run.
      if (cache_.count(key) == 0 && std::find(todoKeys.begin(), todoKeys.end(), key) == todoKeys.end()) {
        todoKeys.push_back(key);
        todo.push_back({ShotSpace::ToWorld(s.pixel), a.wait, 0});
      }
    }
    RunShots(todo, todoKeys);
    for (Sample& s : out) {
      s.result = cache_.at(KeyOf(s.pixel, s.wait, 0));
      // Cached answers are appended as well, so the list can hold the same pixel more than once,
      // under different directions.
      seen_.push_back(s);
    }
    return out;
  }
  /// Shots given as they are (pixels, waits, seeds).
  std::vector<ShotResult> EvalShots(const std::vector<std::tuple<Vec2, std::int32_t, std::uint64_t>>& shots) {
    // Unlike Eval, these results fill the cache but not the seen list, so neighbour pixels and
    // other seeds never become search candidates or count towards the best time.
    std::vector<Shot> todo;
    std::vector<Key> todoKeys;
    for (const auto& [pixel, wait, seed] : shots) {
      const Key key = KeyOf(pixel, wait, seed);
      if (cache_.count(key) == 0 && std::find(todoKeys.begin(), todoKeys.end(), key) == todoKeys.end()) {
        todoKeys.push_back(key);
        todo.push_back({ShotSpace::ToWorld(pixel), wait, seed});
      }
    }
    RunShots(todo, todoKeys);
    std::vector<ShotResult> out;
    for (const auto& [pixel, wait, seed] : shots) out.push_back(cache_.at(KeyOf(pixel, wait, seed)));
    return out;
  }

  // Refers to the live list, which grows with Eval. Finish iterating, or copy, before evaluating
  // more shots, or the iterators may dangle.
  const std::vector<Sample>& Seen() const { return seen_; }

 private:
  using Key = std::tuple<int, int, std::int32_t, std::uint64_t>;
  // Coordinates are cut to integers, so pixels must be whole: two that differ only in the fraction
  // would share one result.
  static Key KeyOf(Vec2 pixel, std::int32_t wait, std::uint64_t seed) {
    return {static_cast<int>(pixel.x), static_cast<int>(pixel.y), wait, seed};
  }
  void RunShots(const std::vector<Shot>& todo, const std::vector<Key>& keys) {
    if (todo.empty()) return;
    const std::vector<ShotResult> results = pool_.Run(todo);
    for (std::size_t i = 0; i < todo.size(); ++i) cache_[keys[i]] = results[i];
  }

  const SolveOptions& o_;
  ShotPool pool_;
  ShotSpace space_;
  std::map<Key, ShotResult> cache_;
  std::vector<Sample> seen_;
};

// The best samples, at least `apart` degrees from each other (in the same wait and drag).
std::vector<Sample> Best(std::vector<Sample> samples, int count, double apart) {
  // The stable sort leaves equal scores in the order they were seen, so the same input picks the
  // same candidates.
  std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return Score(a) > Score(b); });
  std::vector<Sample> picked;
  for (const Sample& s : samples) {
    if (static_cast<int>(picked.size()) >= count) break;
    // A shot that did not launch says nothing about its direction, so it takes up no place among
    // the candidates.
    if (!s.result.launched) continue;
    bool near = false;
    for (const Sample& p : picked)
      near = near || (p.wait == s.wait && p.drag == s.drag && std::abs(ShotSpace::AngleDiff(p.direction, s.direction)) < apart);
    if (!near) picked.push_back(s);
  }
  return picked;
}

std::vector<Search::Ask> Around(const std::vector<Sample>& seeds, double half, double step) {
  std::vector<Search::Ask> asks;
  // Rounded rather than cut, since a quotient such as 1.0 / 0.1 may land just under the whole
  // number. That case gives n = 10 and 21 directions for each seed.
  const int n = static_cast<int>(std::lround(half / step));
  for (const Sample& s : seeds)
    for (int i = -n; i <= n; ++i) asks.push_back({s.direction + i * step, s.drag, s.wait});
  return asks;
}

// The release frames worth trying: every path back where it started (a line goes and comes back, a
// circle goes round), within the bounds.
int WaitFrames(const LevelData& model) {
  double longest = 0.0;
  for (const WaypointData& w : model.waypoints)
    longest = std::max(longest, std::abs(static_cast<double>(w.duration)) * (w.Type == "circle" ? 1.0 : 2.0));
  return std::clamp(static_cast<int>(std::ceil(longest * 60.0)), kMinWaitFrames, kMaxWaitFrames);
}

// Coarse candidates refined to 0.1 and then 0.01 degree; on moving levels at the frames between too.
void Refine(Search& search, const std::vector<Sample>& coarse, bool moving = false) {
  std::vector<Sample> picked = Best(coarse, moving ? kMovingCandidates : kCoarseCandidates, 1.5);
  if (moving) {
    const std::size_t n = picked.size();
    for (std::size_t i = 0; i < n; ++i)
      for (int d = 1 - kWaitStep; d < kWaitStep; ++d)
        if (d != 0 && picked[i].wait + d >= 0) {
          Sample s = picked[i];
          s.wait += d;
          picked.push_back(s);
        }
  }
  const std::vector<Sample> medium = search.Eval(Around(picked, 1.0, kMedium));
  search.Eval(Around(Best(medium, moving ? 2 * kMediumCandidates : kMediumCandidates, 0.15), 0.1, kFine));
}

std::vector<Sample> Ring(Search& search, double step, Drag drag, const std::vector<std::int32_t>& waits) {
  std::vector<Search::Ask> asks;
  // A step of 0.1 gives 3600 directions per wait. The loop stops before n because 360 degrees
  // would be 0 again.
  const int n = static_cast<int>(std::lround(360.0 / step));
  for (std::int32_t wait : waits)
    for (int i = 0; i < n; ++i) asks.push_back({i * step, drag, wait});
  return search.Eval(asks);
}

bool AnyWin(const std::vector<Sample>& samples) {
  return std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.result.Won(); });
}

// For moving levels: the best candidates tried at other release frames near their own.
void RefineWaits(Search& search) {
  const std::vector<Sample> best = Best(search.Seen(), 4, 0.5);
  std::vector<Search::Ask> asks;
  for (const Sample& s : best)
    for (int d = -4; d <= 4; ++d)
      if (s.wait + d >= 0) asks.push_back({s.direction, s.drag, s.wait + d});
  search.Eval(asks);
}

// The centre also carries the drag and wait the run was measured at; Widest needs them to tell
// whether another seed is already covered.
struct Measured {
  DirectionRun run;
  Sample centre;
};

// The run of directions that meet `goal` around `seed` (same drag and wait): 0.1 degree steps
// outward, then the ends to 0.01 degree.
Measured Expand(Search& search, const Sample& seed, Goal goal) {
  // The seed is taken to meet the goal already; only its surroundings are tested here.
  auto meets = [&](double direction) {
    return Meets(search.Eval({{direction, seed.drag, seed.wait}})[0].result, goal);
  };
  // Both sides at once, in batches that give every worker a few steps.
  const int batch = std::max(10, 3 * search.Jobs());
  double last[2] = {0.0, 0.0};  // offset of the last step that met the goal
  bool ended[2] = {false, false};
  // The limit is checked per round, so a batch once begun is finished. With 10 workers a batch is
  // 30 steps or 3 degrees, and an endless run stops at 21 degrees a side, not 20.
  for (int round = 0; (!ended[0] || !ended[1]) && round * batch * kMedium < kMaxRunSide; ++round) {
    std::vector<Search::Ask> asks;
    for (int side = 0; side < 2; ++side)
      if (!ended[side])
        for (int i = 0; i < batch; ++i)
          asks.push_back({seed.direction + (side == 0 ? -1.0 : 1.0) * (round * batch + i + 1) * kMedium, seed.drag, seed.wait});
    const std::vector<Sample> got = search.Eval(asks);
    std::size_t at = 0;
    for (int side = 0; side < 2; ++side) {
      // A side that ended in an earlier round asked for nothing, so it has no answers to step
      // over.
      if (ended[side]) continue;
      for (int i = 0; i < batch; ++i, ++at) {
        // After a miss the loop keeps going so that `at` passes the rest of this side's answers.
        // Leaving it early would make the second side read the first side's results.
        if (ended[side]) continue;
        if (Meets(got[at].result, goal))
          last[side] = (round * batch + i + 1) * kMedium;
        else
          ended[side] = true;
      }
    }
  }
  // Between the last step that met the goal and the first that did not.
  std::vector<Search::Ask> asks;
  // Nine offsets are enough, because the tenth is the next 0.1 degree step, which the rounds above
  // have already tried unless they stopped at the limit.
  for (int side = 0; side < 2; ++side)
    for (int i = 1; i < 10; ++i)
      asks.push_back({seed.direction + (side == 0 ? -1.0 : 1.0) * (last[side] + i * kFine), seed.drag, seed.wait});
  const std::vector<Sample> got = search.Eval(asks);
  double edge[2];
  for (int side = 0; side < 2; ++side) {
    edge[side] = last[side];
    for (int i = 0; i < 9; ++i) {
      // The first miss ends the run even if later offsets pass, so the run stays unbroken at this
      // step. With last at 0.30 and hits up to 0.34, the edge is 0.34.
      if (!Meets(got[static_cast<std::size_t>(side * 9 + i)].result, goal)) break;
      edge[side] = last[side] + (i + 1) * kFine;
    }
  }
  Measured m;
  m.run.from = ShotSpace::Normalize(seed.direction - edge[0]);
  m.run.to = ShotSpace::Normalize(seed.direction + edge[1]);
  // The seed's own step is counted too: edges of 0.12 and 0.34 give a width of 0.47. A lone
  // passing seed has width 0.01, which leaves 0 to mean no run at all.
  m.run.width = edge[0] + edge[1] + kFine;
  // The middle of the run, or the seed when the middle itself misses.
  const double middle = seed.direction + (edge[1] - edge[0]) * 0.5;
  // With edges of 0.12 and 0.34 the middle lies 0.11 past the seed. It can miss because the inside
  // was sampled only every 0.1 degree. The second Eval is answered from the cache.
  m.centre = meets(middle) ? search.Eval({{middle, seed.drag, seed.wait}})[0] : seed;
  return m;
}

// The widest run of `goal` over the best few distinct seeds seen so far. `first` (the middle of a
// stricter goal's widest run, which meets this goal too) is measured before them.
std::optional<Measured> Widest(Search& search, Goal goal, const std::optional<Measured>& first = std::nullopt,
                               std::vector<Measured>* measured = nullptr) {
  std::vector<Sample> meeting;
  for (const Sample& s : search.Seen())
    if (Meets(s.result, goal)) meeting.push_back(s);
  if (meeting.empty()) return std::nullopt;
  std::vector<Sample> seeds = Best(meeting, 64, 0.05);
  if (first) seeds.insert(seeds.begin(), first->centre);
  std::optional<Measured> widest;
  std::vector<Measured> done;
  int tried = 0;
  for (const Sample& s : seeds) {
    // A seed inside a run already measured adds nothing.
    bool inside = false;
    for (const Measured& m : done)
      inside = inside || (m.centre.wait == s.wait && m.centre.drag == s.drag &&
                          ShotSpace::AngleDiff(s.direction, m.run.from) >= -1e-9 &&
                          ShotSpace::AngleDiff(m.run.to, s.direction) >= -1e-9);
    if (inside) continue;
    if (++tried > kMeasuredRuns) break;
    const Measured m = Expand(search, s, goal);
    done.push_back(m);
    if (!widest || m.run.width > widest->run.width) widest = m;
  }
  if (measured != nullptr) {
    *measured = done;
    std::stable_sort(measured->begin(), measured->end(),
                     [](const Measured& a, const Measured& b) { return a.run.width > b.run.width; });
  }
  return widest;
}

// Measures how much a chosen shot can be disturbed. All variations go into one list so the pool
// runs them together, and the results are read back purely by position: pixels, seeds, earlier
// frames, later frames. A change to one block's length or order must be made on both sides.
SolvedShot Describe(Search& search, const Sample& s, int seeds, bool moving, Goal goal) {
  SolvedShot out;
  out.pixel = s.pixel;
  out.shot = {ShotSpace::ToWorld(s.pixel), s.wait, 0};
  out.direction = search.Space().DirectionOf(s.pixel);
  out.drag = search.Space().DragOf(s.pixel);
  out.result = s.result;

  // The pixels around, the seeds and the release frames before and after, in one batch.
  std::vector<std::tuple<Vec2, std::int32_t, std::uint64_t>> shots;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const Vec2 p{s.pixel.x + static_cast<float>(dx), s.pixel.y + static_cast<float>(dy)};
      // Leaves out the shot itself and pixels off the canvas. Near an edge fewer than 24 remain,
      // and the share is taken of those that remain.
      if ((dx != 0 || dy != 0) && ShotSpace::OnCanvas(p)) shots.emplace_back(p, s.wait, 0);
    }
  const std::size_t around = shots.size();
  // Seed 0 is the shot itself, already cached, so with 10 seeds the share is at least 0.1.
  for (int k = 0; k < seeds; ++k) shots.emplace_back(s.pixel, s.wait, static_cast<std::uint64_t>(k));
  std::size_t sides[2] = {0, 0};
  if (moving)
    for (int side = 0; side < 2; ++side)
      for (int d = 1; d <= kMaxTimingFrames; ++d)
        if (const std::int32_t wait = s.wait + (side == 0 ? -d : d); wait >= 0) {
          shots.emplace_back(s.pixel, wait, 0);
          // Counts the frames really asked for, since early waits run out: a wait of 10 has 10
          // earlier frames but 30 later ones.
          ++sides[side];
        }
  const std::vector<ShotResult> got = search.EvalShots(shots);

  int winning = 0;
  for (std::size_t i = 0; i < around; ++i) winning += Meets(got[i], goal) ? 1 : 0;
  out.pixelShare = around == 0 ? 0.0 : static_cast<double>(winning) / static_cast<double>(around);
  int kept = 0;
  for (std::size_t i = around; i < around + static_cast<std::size_t>(seeds); ++i)
    kept += got[i].outcome == s.result.outcome && got[i].stars == s.result.stars ? 1 : 0;
  out.seedShare = seeds > 0 ? static_cast<double>(kept) / seeds : 1.0;
  if (moving) {
    // Starts at 1 for the shot's own frame. Each side adds frames up to its first miss, so 3
    // earlier and 5 later frames make 9, about 150 ms; the longest possible window is 61 frames.
    int frames = 1;
    std::size_t at = around + static_cast<std::size_t>(seeds);
    for (const std::size_t count : sides) {
      for (std::size_t i = 0; i < count && Meets(got[at + i], goal); ++i) ++frames;
      // Moves on by the whole side, even when the count above stopped early, so the later frames
      // are read from their own start.
      at += count;
    }
    out.timingMs = frames * kFrameMs;
  }
  return out;
}

std::string Degrees(double d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", d);
  return buffer;
}

}  // namespace

LevelGates LevelGates::ForLevel(std::int32_t level) {
  const std::int32_t chapter = (std::max(level, 1) - 1) / 12 + 1;
  LevelGates g;
  g.winDegrees = chapter <= 2 ? 1.0 : chapter <= 4 ? 0.6 : 0.5;
  g.star3Degrees = g.winDegrees * 0.5;
  return g;
}

// A best time of 5 s allows 1.2 s. Negative times count as 0, so the margin does not fall below
// 0.2 s.
double LevelGates::StarMargin(double bestTime) { return 0.2 + 0.2 * std::max(0.0, bestTime); }

bool LocateBall(std::int32_t level, Vec2& ball, float& maxSpeed, const std::shared_ptr<const LevelData>& model) {
  AttemptRunner probe(level, 0.05f, model);
  ShotResult located = probe.Run({pointer_reach::PixelToWorld({225, 0}), 0, 0});
  if (!located.launched) located = probe.Run({pointer_reach::PixelToWorld({225, 800}), 0, 0});
  if (!located.launched) return false;
  ball = located.ballStart;
  // The canvas corner farthest from the ball is beyond any full drag.
  const Vec2 bp = pointer_reach::WorldToPixel(ball);
  const Vec2 corner{bp.x < 225 ? 450.0f : 0.0f, bp.y < 400 ? 800.0f : 0.0f};
  maxSpeed = probe.Run({pointer_reach::PixelToWorld(corner), 0, 0}).speed;
  return maxSpeed > 0.0f;
}

SolveReport SolveLevel(const SolveOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  SolveReport report;
  report.level = options.level;
  report.source = options.source;

  Vec2 ball;
  float maxSpeed = 0.0f;
  if (!LocateBall(options.level, ball, maxSpeed, options.model)) {
    report.error = "level " + std::to_string(options.level) + " could not be played (nothing launched)";
    return report;
  }
  report.attempts += 3;
  const std::shared_ptr<const LevelData> model = options.model != nullptr ? options.model : ShippedModel(options.level);
  if (model == nullptr || model->levelOrder != options.level) {
    report.error = "level " + std::to_string(options.level) + " has no model";
    return report;
  }
  report.moving = !model->waypoints.empty();
  report.ok = true;

  Search search(options, ball, maxSpeed);
  report.pixelsPerDegree = search.Space().PixelsPerDegree();
  // Every other release frame of the first two seconds on moving levels: a win may last a few frames.
  std::vector<std::int32_t> waits{0};
  if (report.moving)
    for (std::int32_t w = kWaitStep; w <= WaitFrames(*model); w += kWaitStep) waits.push_back(w);
  const bool moving = report.moving;

  const Drag fastest{0.0};
  std::vector<Sample> coarse = Ring(search, moving ? 1.0 : kStaticCoarse, fastest, waits);
  Refine(search, coarse, moving);
  if (!AnyWin(search.Seen())) {
    Refine(search, Ring(search, kMedium, fastest, {waits[0]}));
  }
  if (!AnyWin(search.Seen())) {
    for (double share : {0.75, 0.5, 0.3}) {
      const Drag slower{search.Space().FullDragPixels() * share};
      Refine(search, Ring(search, 1.0, slower, waits), moving);
      if (AnyWin(search.Seen())) break;
    }
  }
  if (report.moving && AnyWin(search.Seen())) RefineWaits(search);

  // Stricter goals first: their widest runs lie inside runs of the looser ones.
  std::vector<Measured> star3Runs;
  const std::optional<Measured> star3 = Widest(search, Goal::Star3, std::nullopt, &star3Runs);
  const std::optional<Measured> star2 = Widest(search, Goal::Star2, star3);
  const std::optional<Measured> win = Widest(search, Goal::Win, star2);
  if (win) {
    report.widestWin = win->run;
    report.bestWin = Describe(search, win->centre, options.seeds, report.moving, Goal::Win);
  }
  if (star3) {
    report.widest3Star = star3->run;
    report.best3Star = Describe(search, star3->centre, options.seeds, report.moving, Goal::Star3);
    // On a moving level the shot to keep must also leave a player time to release: the widest run
    // whose middle wins over enough release frames, if a narrower one that still passes does.
    const LevelGates g = LevelGates::ForLevel(options.level);
    if (report.best3Star->timingMs && *report.best3Star->timingMs < g.timingMs)
      for (std::size_t i = 1; i < star3Runs.size() && star3Runs[i].run.width >= g.star3Degrees; ++i) {
        const SolvedShot other = Describe(search, star3Runs[i].centre, options.seeds, report.moving, Goal::Star3);
        if (other.timingMs && *other.timingMs >= g.timingMs) {
          report.best3Star = other;
          break;
        }
      }
  }
  if (star2) report.widest2Star = star2->run;
  // A 3-star run also wins with 2 stars; measured from other seeds at 0.1 degree steps, a looser
  // goal's run can come out a hundredth narrower: the wider one stands.
  if (report.widest3Star.width > report.widest2Star.width) report.widest2Star = report.widest3Star;
  if (report.widest2Star.width > report.widestWin.width) report.widestWin = report.widest2Star;
  for (const Sample& s : search.Seen())
    if (s.result.Won() && (!report.bestTime || s.result.time < *report.bestTime)) report.bestTime = s.result.time;

  // What the checker would refuse.
  const LevelGates gates = LevelGates::ForLevel(options.level);
  auto& w = report.warnings;
  if (!win) {
    w.push_back("no winning shot found");
  } else {
    if (report.widestWin.width < gates.winDegrees)
      w.push_back("widest winning run " + Degrees(report.widestWin.width) + " deg is below " + Degrees(gates.winDegrees));
    if (report.bestWin->seedShare < gates.seedShare)
      w.push_back("the best win keeps its outcome on only " + std::to_string(static_cast<int>(std::lround(report.bestWin->seedShare * 100))) + "% of seeds");
    if (report.bestWin->timingMs && *report.bestWin->timingMs < gates.timingMs)
      w.push_back("the best win's timing window is " + std::to_string(static_cast<int>(std::lround(*report.bestWin->timingMs))) + " ms, below 150");
  }
  if (win && !star3) w.push_back("no 3-star shot found");
  if (star3 && report.widest3Star.width < gates.star3Degrees)
    w.push_back("widest 3-star run " + Degrees(report.widest3Star.width) + " deg is below " + Degrees(gates.star3Degrees));
  if (report.bestTime) {
    const double best = *report.bestTime, t3 = model->milestones[0], t2 = model->milestones[1];
    if (t3 <= best) w.push_back("the 3-star milestone " + Degrees(t3) + " s is not above the best time " + Degrees(best) + " s");
    else if (t3 > best + LevelGates::StarMargin(best))
      w.push_back("the 3-star milestone " + Degrees(t3) + " s is more than best time + margin (" + Degrees(best + LevelGates::StarMargin(best)) + " s)");
    if (t2 <= t3) w.push_back("the 2-star milestone is not above the 3-star one");
  }
  report.attempts += search.Attempts();
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

namespace {

// Rounded to whole multiples of `unit` (0.1, 0.01, 0.001), so the JSON stays short.
double Rounded(double v, double unit) {
  const double scale = std::round(1.0 / unit);
  // Dividing by a whole scale gives the double nearest to the short decimal, where multiplying by
  // 0.001 could leave a long tail. 12.3456 at 0.001 becomes 12346 / 1000 = 12.346.
  return std::round(v * scale) / scale;
}
// A float as the double its 9 significant digits read back as, so it prints short and exact.
double Exact(float v) {
  char buffer[32];
  // Adding 0.0f turns negative zero into plain zero. Nine digits are enough to restore the same
  // float, so 0.1f is written as 0.100000001 and not with its full double tail.
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v + 0.0f));
  return std::strtod(buffer, nullptr);
}

nlohmann::ordered_json ShotJson(const SolvedShot& s, const std::string& source) {
  nlohmann::ordered_json j;
  // Kept exact, unlike the rounded figures below, because a replay starts from this point.
  j["release"] = {Exact(s.shot.release.x), Exact(s.shot.release.y)};
  j["wait"] = s.shot.waitFrames;
  j["seed"] = s.shot.seed;
  j["time"] = Exact(s.result.time);
  j["stars"] = s.result.stars;
  j["pixel"] = {static_cast<int>(s.pixel.x), static_cast<int>(s.pixel.y)};
  j["direction"] = Rounded(s.direction, 0.001);
  j["drag"] = Rounded(s.drag, 0.1);
  j["pixelShare"] = Rounded(s.pixelShare, 0.001);
  j["seedShare"] = Rounded(s.seedShare, 0.001);
  j["timingMs"] = s.timingMs ? nlohmann::ordered_json(Rounded(*s.timingMs, 0.1)) : nlohmann::ordered_json(nullptr);
  j["play"] = (source.empty() ? "" : source + " ") + PlayArguments(s.shot);
  return j;
}

nlohmann::ordered_json RunJson(const DirectionRun& run, double pixelsPerDegree) {
  nlohmann::ordered_json j;
  j["degrees"] = Rounded(run.width, 0.001);
  j["pixels"] = Rounded(run.width * pixelsPerDegree, 0.01);
  j["from"] = Rounded(run.from, 0.001);
  j["to"] = Rounded(run.to, 0.001);
  return j;
}

}  // namespace

std::string PlayArguments(const Shot& shot) {
  char buffer[160];
  // The casts match the format, since variadic arguments are not converted to it. The nine digits
  // make the replayed release the same float as the solved one.
  std::snprintf(buffer, sizeof buffer, "--release %.9g,%.9g --wait-frames %d --seed %llu",
                static_cast<double>(shot.release.x + 0.0f), static_cast<double>(shot.release.y + 0.0f),
                static_cast<int>(shot.waitFrames), static_cast<unsigned long long>(shot.seed));
  return buffer;
}

std::string SolveReportJson(const SolveReport& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["attempts"] = r.attempts;
  j["seconds"] = Rounded(r.seconds, 0.01);
  j["moving"] = r.moving;
  j["bestWin"] = r.bestWin ? ShotJson(*r.bestWin, r.source) : nlohmann::ordered_json(nullptr);
  j["best3Star"] = r.best3Star ? ShotJson(*r.best3Star, r.source) : nlohmann::ordered_json(nullptr);
  j["bestTime"] = r.bestTime ? nlohmann::ordered_json(Exact(*r.bestTime)) : nlohmann::ordered_json(nullptr);
  j["widestWin"] = RunJson(r.widestWin, r.pixelsPerDegree);
  j["widest3Star"] = RunJson(r.widest3Star, r.pixelsPerDegree);
  j["widest2Star"] = RunJson(r.widest2Star, r.pixelsPerDegree);
  j["pixelShare"] = r.best3Star ? Rounded(r.best3Star->pixelShare, 0.001) : r.bestWin ? Rounded(r.bestWin->pixelShare, 0.001) : 0.0;
  // Falls back to the winning shot, then to null, so the top level describes the best shot there
  // is.
  j["timingMs"] = r.best3Star && r.best3Star->timingMs ? nlohmann::ordered_json(Rounded(*r.best3Star->timingMs, 0.1))
                  : r.bestWin && r.bestWin->timingMs  ? nlohmann::ordered_json(Rounded(*r.bestWin->timingMs, 0.1))
                                                      : nlohmann::ordered_json(nullptr);
  j["seedShare"] = r.best3Star ? Rounded(r.best3Star->seedShare, 0.001) : r.bestWin ? Rounded(r.bestWin->seedShare, 0.001) : 0.0;
  if (r.bestTime) {
    const double best = *r.bestTime, m = LevelGates::StarMargin(best);
    // A 3-star bound half the margin above the best time, the 2-star bound a margin and a half further.
    const double t3 = std::ceil((best + 0.5 * m) * 20.0) / 20.0, t2 = std::ceil((t3 + 1.5 * m) * 20.0) / 20.0;
    // Both bounds are rounded up to 0.05 s. A best time of 4.1 s has a margin of 1.02, so 4.61
    // becomes 4.65 and 6.18 becomes 6.2.
    j["milestone"] = {Rounded(t3, 0.01), Rounded(t2, 0.01)};
  } else {
    j["milestone"] = nullptr;
  }
  j["warnings"] = r.warnings;
  return j.dump();
}
