// zorblux-sim play: one attempt at a level headless, entered as from level select, at 60 frames a
// second of virtual time; prints what happened as one JSON object.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "platform/app_paths.h"
#include "platform/log.h"
#include "platform/online_services.h"
#include "sim/headless_play.h"
#include "platform/json_text.h"
#include "sim_args.h"
#include "sim_commands.h"

namespace {

constexpr const char* kUsage =
    "Usage: zorblux-sim play (--level N | --file FILE [--number N]) --release X,Y [--data-dir DIR]\n"
    "         [--wait SECONDS] [--ads ready|none|fail] [--watch full|early] [--revive X,Y] [--replay]\n"
    "         [--seed S] [--max-seconds T]\n"
    "  Waits for the loading overlay and the input's arming (and --wait seconds), presses on the ball,\n"
    "  drags and releases at world point X,Y, and runs until the result screen is done (the win's 2 s\n"
    "  included) or the level's game time reaches T (default 120). --revive launches again at X,Y after\n"
    "  a loss that offers a revive, watching the video (--watch); --replay then presses the replay\n"
    "  button and runs the replayed attempt too. The level's number names its records; a --file level\n"
    "  takes it from --number or from the digits ending the file name. Each event's step counts physics\n"
    "  steps from the launch, and goes on counting after a revive.\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "zorblux-sim play: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// "x,y" with two finite floats.
std::optional<Vec2> ParsePoint(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const std::string xs = text.substr(0, comma), ys = text.substr(comma + 1);
  char* end = nullptr;
  const float x = std::strtof(xs.c_str(), &end);
  if (xs.empty() || *end != '\0') return std::nullopt;
  const float y = std::strtof(ys.c_str(), &end);
  if (ys.empty() || *end != '\0' || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return Vec2{x, y};
}

std::optional<float> ParseSeconds(const std::string& text) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0.0f) return std::nullopt;
  return v;
}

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
  bool released = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (arg == "--replay") {
      options.replay = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--level" || arg == "--number") {
      const auto n = ParseInteger(value);
      if (!n || *n < 1 || *n > 1000000) return Usage(arg + " needs a level number, 1 or more");
      (arg == "--level" ? level : number) = static_cast<std::int32_t>(*n);
    } else if (arg == "--file") {
      file = value;
    } else if (arg == "--release" || arg == "--revive") {
      const auto p = ParsePoint(value);
      if (!p) return Usage(arg + " needs a world point X,Y");
      if (arg == "--release") {
        options.release = *p;
        released = true;
      } else {
        options.revive = *p;
      }
    } else if (arg == "--data-dir") {
      dataDir = value;
    } else if (arg == "--wait" || arg == "--max-seconds") {
      const auto s = ParseSeconds(value);
      if (!s) return Usage(arg + " needs a number of seconds, 0 or more");
      (arg == "--wait" ? options.waitSeconds : options.maxSeconds) = *s;
    } else if (arg == "--ads") {
      if (value == "ready") options.ads = HeadlessPlay::Ads::Ready;
      else if (value == "none") options.ads = HeadlessPlay::Ads::None;
      else if (value == "fail") options.ads = HeadlessPlay::Ads::Fail;
      else return Usage("--ads is ready, none or fail");
    } else if (arg == "--watch") {
      if (value == "full") options.watch = HeadlessPlay::Watch::Full;
      else if (value == "early") options.watch = HeadlessPlay::Watch::Early;
      else return Usage("--watch is full or early");
    } else if (arg == "--seed") {
      const auto s = ParseInteger(value);
      if (!s) return Usage("--seed needs a whole number");
      options.seed = static_cast<std::uint64_t>(*s);
    } else {
      return Usage("unknown option " + arg);
    }
  }
  if (level.has_value() == file.has_value()) return Usage("give either --level N or --file FILE");
  if (number && !file) return Usage("--number goes with --file");
  if (!released) return Usage("--release X,Y is required");

  // Debug lines would drown the report; errors go to stderr at the end.
  Log::SetEcho(false);
  LogCapture log;
  if (dataDir) AppPaths::SetDataDir(*dataDir);
  int status = 0;
  if (file) {
    if (!number) number = LevelNumberOf(*file);
    if (!number) return Usage("the name of " + *file + " ends in no level number; give --number N");
    if (!LoadLevelFile(*file, *number)) status = 1;
    options.level = *number;
  } else {
    options.level = *level;
  }

  if (status == 0) {
    const HeadlessPlay::Result result = HeadlessPlay::Run(options);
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
