// zorblux-sim play: one attempt at a level headless, entered as from level select, at 60 frames a
// second of virtual time; prints what happened as one JSON object.
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "platform/store/app_paths.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "sim/headless_play.h"
#include "platform/store/json_text.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {

constexpr const char* kSynopsis =
    "zorblux-sim play (--level N | --file FILE [--number N]) --release X,Y [--data-dir DIR] [--wait SECONDS]\n"
    "         [--wait-frames N] [--ads ready|none|fail] [--watch full|early] [--revive X,Y] [--replay]\n"
    "         [--seed S] [--max-seconds T]";
constexpr const char* kUsage =
    "Usage: zorblux-sim play (--level N | --file FILE [--number N]) --release X,Y [--data-dir DIR]\n"
    "         [--wait SECONDS] [--wait-frames N] [--ads ready|none|fail] [--watch full|early] [--revive X,Y]\n"
    "         [--replay] [--seed S] [--max-seconds T]\n"
    "  Waits for the loading overlay and the input's arming (and --wait seconds, then --wait-frames\n"
    "  frames), presses on the ball, drags and releases at world point X,Y, and runs until the result\n"
    "  screen is done (the win's 2 s\n"
    "  included) or the level's game time reaches T (default 120). --revive launches again at X,Y after\n"
    "  a loss that offers a revive, watching the video (--watch); --replay then presses the replay\n"
    "  button and runs the replayed attempt too. The level's number names its records; a --file level\n"
    "  takes it from --number or from the digits ending the file name. Each event's step counts physics\n"
    "  steps from the launch, and goes on counting after a revive. The game runs on the 450x800 canvas\n"
    "  of its default window, which keeps the pointer on the canvas: a release (or revive) off it is\n"
    "  made on its edge, and the report's \"release\" and \"clamped\" say where. Without --data-dir the\n"
    "  run keeps its store in a temporary directory that is removed afterwards.\n";

// ---- Output: floats with 9 significant digits, so runs compare byte for byte.

using json_text::Float;
using json_text::String;
void Point(std::string& out, Vec2 p) { json_text::Pair(out, p); }

void Events(std::string& out, const std::vector<PlayEvent>& events) {
  out += '[';
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PlayEvent& e = events[i];
    if (i > 0) out += ',';
    out += "{\"type\":\"";
    out += PlayEventName(e.type);
    out += "\",\"step\":" + std::to_string(e.step) + ",\"x\":";
    Float(out, e.position.x);
    out += ",\"y\":";
    Float(out, e.position.y);
    out += '}';
  }
  out += ']';
}

std::string Report(const HeadlessPlay::Result& r) {
  std::string out = "{\"level\":" + std::to_string(r.level) + ",\"launch\":";
  if (r.launch) {
    out += "{\"velocity\":";
    Point(out, r.launch->velocity);
    out += ",\"speed\":";
    Float(out, r.launch->speed);
    out += ",\"position\":";
    Point(out, r.launch->position);
    out += '}';
  } else {
    out += "null";
  }
  out += ",\"release\":";
  Point(out, r.release);
  out += ",\"clamped\":";
  out += r.clamped ? "true" : "false";
  out += ",\"ballRadius\":";
  Float(out, r.ballRadius);
  out += ",\"border\":";
  Point(out, r.border);
  out += ",\"events\":";
  Events(out, r.attempt.events);
  out += ",\"outcome\":\"";
  out += HeadlessPlay::OutcomeName(r.attempt.outcome);
  out += "\",\"bounceRemain\":" + std::to_string(r.bounceRemain);
  out += ",\"crystalRemain\":" + std::to_string(r.crystalRemain) + ",\"gameTime\":";
  Float(out, r.attempt.gameTime);
  out += ",\"stars\":" + std::to_string(r.stars) + ",\"bonus\":" + std::to_string(r.bonus);
  out += ",\"money\":" + std::to_string(r.money) + ",\"record\":[";
  Float(out, r.record.x);
  out += ',';
  Float(out, r.record.y);
  out += ',';
  Float(out, r.record.z);
  out += "],\"maxLevel\":" + std::to_string(r.maxLevel) + ",\"maxChapter\":" + std::to_string(r.maxChapter);
  out += ",\"analytics\":[";
  for (std::size_t i = 0; i < r.analytics.size(); ++i) {
    const AnalyticsEvent& e = r.analytics[i];
    if (i > 0) out += ',';
    out += "{\"event\":";
    String(out, e.name);
    out += ",\"params\":{";
    String(out, e.parameter);
    out += ':';
    String(out, e.value);
    out += "}}";
  }
  out += ']';
  if (r.replay) {
    out += ",\"replay\":{\"events\":";
    Events(out, r.replay->events);
    out += ",\"outcome\":\"";
    out += HeadlessPlay::OutcomeName(r.replay->outcome);
    out += "\",\"gameTime\":";
    Float(out, r.replay->gameTime);
    out += '}';
  }
  out += '}';
  return out;
}

}  // namespace

int RunPlayCommand(int argc, char** argv) {
  HeadlessPlay::Options options;
  std::optional<std::int32_t> level, number;
  std::optional<std::string> file, dataDir;
  std::optional<Vec2> release, revive;
  std::optional<std::uint64_t> seed;
  SimOptions parser("play", kSynopsis, kUsage);
  parser.Integer("--level", level, 1, 1000000)
      .Text("--file", file)
      .Integer("--number", number, 1, 1000000)
      .Pair("--release", ',', release, -1e6, 1e6)
      .Pair("--revive", ',', revive, -1e6, 1e6)
      .Text("--data-dir", dataDir)
      .Number("--wait", options.waitSeconds, 0.0, 3600.0)
      .Integer("--wait-frames", options.waitFrames, 0, 216000)
      .Number("--max-seconds", options.maxSeconds, 0.0, 36000.0)
      .Choice("--ads", options.ads, {{"ready", HeadlessPlay::Ads::Ready}, {"none", HeadlessPlay::Ads::None},
                                     {"fail", HeadlessPlay::Ads::Fail}})
      .Choice("--watch", options.watch, {{"full", HeadlessPlay::Watch::Full}, {"early", HeadlessPlay::Watch::Early}})
      .Flag("--replay", options.replay)
      .Integer("--seed", seed, 0, std::numeric_limits<std::int64_t>::max());
  if (const auto exit = parser.Parse(argc, argv)) return *exit;
  if (level.has_value() == file.has_value()) return parser.Fail("give either --level N or --file FILE");
  if (number && !file) return parser.Fail("--number goes with --file");
  if (!release) return parser.Fail("--release X,Y is required");
  if (file && !number) number = LevelNumberOf(*file);
  if (file && !number) return parser.Fail("the name of " + *file + " ends in no level number; give --number N");
  options.release = *release;
  options.revive = revive;
  if (seed) options.seed = *seed;

  // Debug lines would drown the report; errors go to stderr at the end.
  Log::SetEcho(false);
  LogCapture log;
  // Never the player's own save: a store of its own when none is given.
  std::optional<ScratchDir> scratch;
  if (!dataDir) {
    scratch.emplace();
    if (scratch->Path().empty()) {
      std::fprintf(stderr, "zorblux-sim play: no temporary directory for the store\n");
      return 1;
    }
    dataDir = scratch->Path();
  }
  AppPaths::SetDataDir(*dataDir);
  int status = 0;
  if (file) {
    if (!LoadLevelFile(*file, *number)) status = SimOptions::kUsageError;  // a refused file, named by its path
    options.level = *number;
  } else {
    options.level = *level;
  }

  if (status == 0) {
    const HeadlessPlay::Result result = HeadlessPlay::Run(options);
    if (result.ok && result.clamped)
      std::fprintf(stderr, "zorblux-sim play: the release lay off the 450x800 canvas and was made at %.9g,%.9g\n",
                   static_cast<double>(result.release.x), static_cast<double>(result.release.y));
    if (result.ok) {
      std::printf("%s\n", Report(result).c_str());
    } else {
      Log::Error("zorblux-sim play: " + result.error);
      status = 1;
    }
    for (const std::string& note : result.notes) std::fprintf(stderr, "zorblux-sim play: %s\n", note.c_str());
  }
  OnlineServices::Reset();
  for (const LogLine& line : log.Lines())
    if (line.level == LogLevel::Error) std::fprintf(stderr, "[error] %s\n", line.text.c_str());
  return status;
}
