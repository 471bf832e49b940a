#pragma once
// Finds the best shots a player can make at one level and how forgiving they are. A shot is a release
// pixel on the default window's canvas (direction and drag seen from the ball), a wait in frames for
// levels with moving parts, and a random seed. The search goes coarse to fine: a 1 degree ring at the
// fastest reachable drag, the best candidates refined to 0.1 and 0.01 degree, a full 0.1 degree ring
// when the coarse one wins nowhere, then slower drags. Runs of directions are measured at 0.1 degree
// and their ends at 0.01 degree.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/attempt_runner.h"

struct SolveOptions {
  std::int32_t level = 1;  // the level's number
  std::shared_ptr<const LevelData> model;  // the level file's model; null: the shipped level
  int jobs = 1;
  int seeds = 10;           // seeds tried on the best shots
  float maxSeconds = 30.0f;  // a flight still going then is a timeout (not a win)
  std::string source;        // how zorblux-sim play names the level ("--level 7"), for the report
};

struct SolvedShot {
  Shot shot;
  Vec2 pixel;  // canvas pixel of the release (y down)
  double direction = 0.0;  // degrees
  double drag = 0.0;       // pixels
  ShotResult result;
  double pixelShare = 0.0;  // of the 24 whole pixels within two of the release, the share that also win
  double seedShare = 0.0;   // of the seeds tried, the share that keep the outcome and the stars
  std::optional<double> timingMs;  // moving levels: the run of release frames that still win, ms
};

/// A run of neighbouring directions that all pass (win, or earn 3 or at least 2 stars).
struct DirectionRun {
  double from = 0.0;  // degrees; the run goes counter-clockwise from `from` to `to`
  double to = 0.0;
  double width = 0.0;  // degrees, 0 when there is none
};

struct SolveReport {
  bool ok = false;
  std::string source;  // SolveOptions::source
  std::string error;
  std::int32_t level = 0;
  bool moving = false;
  std::int64_t attempts = 0;
  double seconds = 0.0;
  double pixelsPerDegree = 0.0;  // at the full drag
  std::optional<SolvedShot> bestWin;    // the middle of the widest winning run
  std::optional<SolvedShot> best3Star;  // the middle of the widest 3-star run
  std::optional<float> bestTime;        // the fastest win seen, seconds
  DirectionRun widestWin, widest3Star, widest2Star;
  std::vector<std::string> warnings;
};

/// The play gates of a level, by chapter (levels 1-12 are chapter 1).
struct LevelGates {
  double winDegrees = 1.0;       // widest winning run at least
  double star3Degrees = 0.5;     // widest 3-star run at least
  double timingMs = 150.0;       // moving levels
  double seedShare = 0.9;
  static LevelGates ForLevel(std::int32_t level);
  /// The most the 3-star milestone may lie above the best time: 0.2 s plus 20% of it.
  static double StarMargin(double bestTime);
};

/// The ball's centre and the launch speed of a full drag at `level`, from two short attempts; false
/// when nothing launches.
bool LocateBall(std::int32_t level, Vec2& ball, float& maxSpeed, const std::shared_ptr<const LevelData>& model = nullptr);

SolveReport SolveLevel(const SolveOptions& options);
/// The report as one JSON object on one line.
std::string SolveReportJson(const SolveReport& report);
/// The arguments of zorblux-sim play that replay a shot: "--release X,Y --wait-frames W --seed S".
std::string PlayArguments(const Shot& shot);
