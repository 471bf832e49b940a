// zorblux-sim play: one attempt at a level headless, entered as from level select, at 60 frames a
// second of virtual time; prints what happened as one JSON object. With --shots, one attempt for each
// line of a file, one report line each.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "platform/store/app_paths.h"
#include "platform/store/crypto.h"
#include "round/constants.h"
#include "sim/replay_verify.h"
#include "storage/replay_file.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "sim/headless_play.h"
#include "platform/store/json_text.h"
#include "platform/store/prefs_store.h"
#include "platform/store/bounded_file.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"
#include "storage/player_prefs_x.h"

namespace {

// SimOptions folds this to one line for its errors, so the line breaks and indents here are free
// to change.
constexpr const char* kSynopsis =
    "zorblux-sim play (--level N | --file FILE [--number N]) --release X,Y [--data-dir DIR] [--wait SECONDS]\n"
    "         [--wait-frames N] [--ads ready|none|fail] [--watch full|early] [--revive X,Y] [--replay]\n"
    "         [--seed S] [--max-seconds T] [--save-replay FILE]";
constexpr const char* kUsage =
    "Usage: zorblux-sim play (--level N | --file FILE [--number N]) --release X,Y [--data-dir DIR]\n"
    "         [--wait SECONDS] [--wait-frames N] [--ads ready|none|fail] [--watch full|early] [--revive X,Y]\n"
    "         [--replay] [--seed S] [--max-seconds T] [--save-replay FILE]\n"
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
    "  run keeps its store and leaderboard in memory and the rest in a temporary directory that is\n"
    "  removed afterwards. --save-replay writes the attempt (its launches, seed, outcome, time and\n"
    "  stars, and the SHA-256 of the level file) as a replay file that `zorblux-sim verify` plays again;\n"
    "  an attempt that launched nothing or was still flying at T has none, and the run exits 1.\n"
    "\n"
    "zorblux-sim play --shots FILE [--data-dir DIR]\n"
    "  One attempt for each line of FILE (- reads stdin), in order, each played and reported exactly as\n"
    "  a `play` run of its own with those options would be. A line is one JSON object whose keys are the\n"
    "  options above without their \"--\" and whose values are written as on the command line: a number,\n"
    "  a text, true for a flag, [X, Y] or \"X,Y\" for a point, e.g.\n"
    "    {\"level\": 2, \"release\": [1.5, -2], \"seed\": 4, \"replay\": true}\n"
    "  A line without \"data-dir\" uses DIR (the shots then share that store, as runs in a row would) or,\n"
    "  without DIR, a temporary store of its own. Blank lines are skipped. Every other line prints exactly\n"
    "  one line on stdout: its report, or {\"line\":N,\"error\":\"...\"} when the line is refused (not JSON,\n"
    "  an unknown or malformed option, a refused level file) or its shot cannot be played; the error\n"
    "  also goes to stderr, naming the line, and the run goes on with the next line. Exit status: 2 when\n"
    "  some line was refused, else 1 when some shot could not be played, else 0.\n";
constexpr const char* kShotsSynopsis = "zorblux-sim play --shots FILE [--data-dir DIR]";

// ---- Output: floats with 9 significant digits, so runs compare byte for byte.

using json_text::Float;
using json_text::String;
void Point(std::string& out, Vec2 p) { json_text::Pair(out, p); }

// Writes the events as a JSON array in the order they happened. The event names go in without
// escaping, so PlayEventName must return text that needs none.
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

// Builds the report by hand instead of through the JSON library, which fixes the order of the keys
// and the format of the floats; tools that compare runs byte for byte depend on both. A new key
// changes every report.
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
    // An attempt that launched nothing still has the "launch" key, as null, whereas "replay"
    // further down is left out altogether when no replay ran.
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
  // Each event carries a single parameter, written as a one-entry object:
  // {"event":NAME,"params":{PARAMETER:VALUE}}. These texts go through String, which quotes and
  // escapes them.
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

// One shot's options, from the command line or from a line of a --shots file.
struct Shot {
  HeadlessPlay::Options options;
  // level comes from --level and number belongs to --file. PlayShot copies whichever applies into
  // options.level, so that field is not to be relied on before then.
  std::optional<std::int32_t> level, number;
  std::optional<std::string> file, dataDir, saveReplay;
};

// Reads one shot; nothing when it can run, else the exit status after one error line (its problem
// also in `problem`). `where` names the line of a --shots file, empty for the command line.
std::optional<int> ReadShot(int argc, char** argv, const std::string& where, Shot& shot, std::string& problem) {
  HeadlessPlay::Options& options = shot.options;
  // Optionals keep "not given" apart from a real value: 0,0 is a valid release point, and without
  // --seed the default in the options has to stay.
  std::optional<Vec2> release, revive;
  std::optional<std::uint64_t> seed;
  SimOptions parser("play", kSynopsis, kUsage);
  if (!where.empty()) parser.From(where);
  parser.Integer("--level", shot.level, 1, 1000000)
      .Text("--file", shot.file)
      .Integer("--number", shot.number, 1, 1000000)
      .Pair("--release", ',', release, -1e6, 1e6)
      .Pair("--revive", ',', revive, -1e6, 1e6)
      .Text("--data-dir", shot.dataDir)
      .Text("--save-replay", shot.saveReplay)
      .Number("--wait", options.waitSeconds, 0.0, 3600.0)
      .Integer("--wait-frames", options.waitFrames, 0, 216000)
      .Number("--max-seconds", options.maxSeconds, 0.0, 36000.0)
      .Choice("--ads", options.ads, {{"ready", HeadlessPlay::Ads::Ready}, {"none", HeadlessPlay::Ads::None},
                                     {"fail", HeadlessPlay::Ads::Fail}})
      .Choice("--watch", options.watch, {{"full", HeadlessPlay::Watch::Full}, {"early", HeadlessPlay::Watch::Early}})
      .Flag("--replay", options.replay)
      .Integer("--seed", seed, 0, std::numeric_limits<std::int64_t>::max());
  std::optional<int> exit = parser.Parse(argc, argv);
  // The rules that span several options are checked only when Parse gave no status, so a line
  // yields one error and --help is not followed by a complaint about a missing release.
  if (!exit) {
    // The two flags are equal when both options are given or neither is, so one comparison refuses
    // both cases.
    if (shot.level.has_value() == shot.file.has_value()) exit = parser.Fail("give either --level N or --file FILE");
    else if (shot.number && !shot.file) exit = parser.Fail("--number goes with --file");
    else if (!release) exit = parser.Fail("--release X,Y is required");
  }
  // The file name supplies the number when --number is absent, so level12.json is played as level
  // 12. From here on a shot with a file has a number, which PlayShot dereferences without asking.
  if (!exit && shot.file && !shot.number) {
    shot.number = LevelNumberOf(*shot.file);
    if (!shot.number) exit = parser.Fail("the name of " + *shot.file + " ends in no level number; give --number N");
  }
  // Copied out after the last check, because the parser and its message end with this function
  // while PlayShots still needs the text for its JSON error line.
  problem = parser.Problem();
  if (exit) return exit;
  options.release = *release;
  options.revive = revive;
  if (seed) options.seed = *seed;
  return std::nullopt;
}

// The replay file of the attempt just played, written whole or not at all.
bool SaveReplay(const Shot& shot, const HeadlessPlay::Result& result, std::string& problem) {
  // Uses options.level for a level given by number, so this must run after PlayShot has filled
  // that in.
  const std::string levelFile = shot.file ? *shot.file
                                          : AppPaths::AssetDir() + "/" + std::string(Constants::PATH_LEVELS) +
                                                std::to_string(shot.options.level) + ".json";
  std::string error;
  // The level file is read again, as raw bytes, because the replay stores the hash of the file and
  // not of the model built from it. Reformatting the JSON is therefore enough to change the hash.
  const std::optional<std::string> bytes = ModelLevel::ReadFileBounded(levelFile, error);
  if (!bytes) {
    problem = "the level file " + levelFile + ": " + error;
    return false;
  }
  // Either step can fail, and both leave the reason in error: FromPlay when the result makes no
  // replay, Write when the file cannot be written.
  const std::optional<ReplayFile> replay =
      ReplayVerify::FromPlay(result, shot.options.seed, Crypto::Sha256Hex(*bytes), error);
  if (!replay || !replay->Write(*shot.saveReplay, error)) {
    problem = error;
    return false;
  }
  return true;
}

// Plays one shot as a `play` run of its own would, and prints its report line; the exit status.
int PlayShot(Shot shot, std::string& problem, std::map<std::string, std::unique_ptr<DataDirLock>>& locks) {
  // Created before the store is opened and the level loaded, so that errors from those steps are
  // captured too. Echo is off, and the loop near the end prints what was caught.
  LogCapture log;
  // Never the player's own save: a store of its own when none is given.
  std::optional<ScratchDir> scratch;
  if (!shot.dataDir) {
    scratch.emplace();
    if (scratch->Path().empty()) {
      problem = "no temporary directory for the store";
      std::fprintf(stderr, "zorblux-sim play: %s\n", problem.c_str());
      return 1;
    }
    shot.dataDir = scratch->Path();
  }
  // A scratch directory is new and belongs to this shot, so it takes no lock. The lock on a named
  // directory goes into the caller's map and outlives the shot; a later line naming the same path
  // hands the same entry to OpenDataDir.
  if (scratch) {
    AppPaths::SetDataDir(*shot.dataDir);
    UseScratchStores();
  } else if (const auto exit = OpenDataDir("play", *shot.dataDir, locks[*shot.dataDir])) {
    problem = "the data directory " + SimOptions::Quote(*shot.dataDir) + " cannot be used";
    return *exit;
  }
  // As in a new process: no level model from an earlier shot.
  shot.options.model.reset();
  int status = 0;
  if (shot.file) {
    // The model is loaded here and handed to the run, so a refused file is known before any play
    // starts. The number decides under which level the records are kept.
    shot.options.model = LoadLevelFile(*shot.file, *shot.number);
    if (shot.options.model == nullptr) status = SimOptions::kUsageError;  // a refused file, named by its path
    shot.options.level = *shot.number;
  } else {
    shot.options.level = *shot.level;
  }

  if (status == 0) {
    const HeadlessPlay::Result result = HeadlessPlay::Run(shot.options);
    // This remark goes to stderr because stdout carries nothing but JSON lines.
    if (result.ok && result.clamped)
      std::fprintf(stderr, "zorblux-sim play: the release lay off the 450x800 canvas and was made at %.9g,%.9g\n",
                   static_cast<double>(result.release.x), static_cast<double>(result.release.y));
    if (result.ok) {
      std::printf("%s\n", Report(result).c_str());
    } else if (shot.file) {
      // The model read the file but the level cannot be built from it: the file is refused, by its name.
      problem = "level file " + SimOptions::Quote(*shot.file) + " refused: " + result.error;
      // Logged and not printed: the capture holds the line, and the loop below writes it to stderr
      // with the other errors.
      Log::Error("zorblux-sim play: " + problem);
      status = SimOptions::kUsageError;
    } else if (log.Contains("not found: back to level select")) {
      // Recognised by the wording of a line in the captured log. If that wording changes, a
      // missing level falls through to the last branch and reports status 1 in place of a usage
      // error.
      problem = "no level " + std::to_string(*shot.level) + ": " + result.error;
      Log::Error("zorblux-sim play: " + problem);
      status = SimOptions::kUsageError;
    } else {
      Log::Error("zorblux-sim play: " + result.error);
      problem = result.error;
      status = 1;
    }
    for (const std::string& note : result.notes) std::fprintf(stderr, "zorblux-sim play: %s\n", note.c_str());
    // The report is already on stdout at this point, so a replay that cannot be saved changes only
    // the exit status and stderr.
    if (result.ok && shot.saveReplay && !SaveReplay(shot, result, problem)) {
      std::fprintf(stderr, "zorblux-sim play: no replay written to %s: %s\n", SimOptions::Quote(*shot.saveReplay).c_str(),
                   problem.c_str());
      status = 1;
    }
  }
  // The next shot opens its own store and services, as a process of its own would.
  OnlineServices::Reset();
  PlayerPrefsX::UseStore(nullptr);
  for (const LogLine& line : log.Lines()) {
    if (line.level != LogLevel::Error) continue;
    std::fprintf(stderr, "[error] %s\n", line.text.c_str());
    // A file turned down by LoadLevelFile has set no problem so far, so the first logged error
    // becomes the reason shown in the JSON error line. A successful shot may pick up a text here
    // as well, but PlayShots looks at it only when the status is not 0.
    if (problem.empty()) problem = line.text;
  }
  // Pushes the report out as each shot ends, so a program feeding lines through a pipe can read
  // one answer before it sends the next shot.
  std::fflush(stdout);
  return status;
}

// A line of a --shots file as the command-line arguments of one shot: each key is an option without
// its "--", each value as it would be written there (true for a flag, [X, Y] or "X,Y" for a pair).
std::optional<std::vector<std::string>> ShotArguments(const nlohmann::json& line, std::string& problem) {
  // Turning the object into arguments lets ReadShot apply the same names, ranges and checks as the
  // command line. {"level": 2, "release": [1.5, -2], "replay": true} becomes play --level 2
  // --release 1.5,-2 --replay.
  if (!line.is_object()) {
    problem = "a shot is one JSON object, such as {\"level\": 1, \"release\": [0, 4]}";
    return std::nullopt;
  }
  // Stands in for argv[0], the command's own name, which the option reader expects ahead of the
  // options.
  std::vector<std::string> args = {"play"};
  for (const auto& [key, value] : line.items()) {
    // Both are meant for the command line alone: help would print the usage among the reports, and
    // shots would name another file from within this one.
    if (key == "help" || key == "shots") {
      problem = "\"" + key + "\" is no option of a shot";
      return std::nullopt;
    }
    const std::string option = "--" + key;
    if (value.is_boolean()) {
      // true adds the bare option and false adds nothing, so {"replay": false} equals leaving the
      // key out. The continue keeps the general push below from adding the option a second time.
      if (value.get<bool>()) args.push_back(option);
      continue;
    }
    args.push_back(option);
    // Tested before is_number, which holds for integers as well. dump keeps every digit, where a
    // detour through double would turn a seed of 9007199254740993 into 9007199254740992.
    if (value.is_number_integer()) {
      args.push_back(value.dump());
    } else if (value.is_number()) {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", value.get<double>());  // reads back as the same double
      args.push_back(text);
    } else if (value.is_string()) {
      args.push_back(value.get<std::string>());
    } else if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
      char text[80];
      // A double printed with %.17g takes at most 24 characters, so two and the comma need 49 plus
      // the terminator and fit in the buffer.
      std::snprintf(text, sizeof text, "%.17g,%.17g", value[0].get<double>(), value[1].get<double>());
      args.push_back(text);
    } else {
      problem = "\"" + key + "\" needs a number, a text, true or false, or [X, Y]";
      return std::nullopt;
    }
  }
  return args;
}

// Prints the stdout line that takes the place of a report. The text can hold quotes or bytes from
// the user's input, so it is escaped by String.
void ShotError(std::size_t lineNumber, const std::string& problem) {
  std::string out = "{\"line\":" + std::to_string(lineNumber) + ",\"error\":";
  String(out, problem);
  std::printf("%s}\n", out.c_str());
  std::fflush(stdout);
}

// zorblux-sim play --shots FILE: one shot a line, each as its own `play` run would play it.
int PlayShots(const std::string& path, const std::optional<std::string>& dataDir) {
  // Bounded: a shots file is a regular file of at most kMaxShotsBytes; from stdin, each line is bounded.
  constexpr std::size_t kMaxShotsBytes = 64u << 20, kMaxLineBytes = 1u << 20;
  // Holds the contents of a named file, so that the loop below reads a file and stdin through the
  // same istream.
  std::istringstream file;
  if (path != "-") {
    std::string problem;
    std::optional<std::string> bytes = ReadBoundedFile(path, kMaxShotsBytes, problem);
    if (!bytes) {
      std::fprintf(stderr, "zorblux-sim play: the shots file %s is refused: %s\n", SimOptions::Quote(path).c_str(),
                   problem.c_str());
      return SimOptions::kUsageError;
    }
    file.str(std::move(*bytes));
  }
  std::istream& in = path == "-" ? std::cin : file;
  // Lives outside the loop so that a data directory stays locked between shots and no other
  // process can get in between two lines that share it.
  std::map<std::string, std::unique_ptr<DataDirLock>> locks;
  // The run's exit status only rises: a shot that fails with 1 and a refused line with 2 give 2,
  // whichever comes first.
  int worst = 0;
  std::string text;
  bool tooLong = false;
  // Returns true for each line, blank ones included, and for a last line without a newline; false
  // at the end of the input. A line may hold 1 << 20 = 1048576 bytes before its newline; one byte
  // more sets tooLong, and the assignment's negated value, false, ends the loop.
  const auto nextLine = [&in, &tooLong](std::string& line) {
    line.clear();
    for (int c; (c = in.get()) != EOF;) {
      if (c == '\n') return true;
      if (line.size() >= kMaxLineBytes) return !(tooLong = true);
      line += static_cast<char>(c);
    }
    return !line.empty();
  };
  // Blank lines are skipped but still counted, so the number in an error matches the one a text
  // editor shows.
  for (std::size_t lineNumber = 1; nextLine(text); ++lineNumber) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = path + " line " + std::to_string(lineNumber);
    std::string problem;
    const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
    std::optional<std::vector<std::string>> args;
    if (line.is_discarded())
      problem = "not JSON";
    else
      args = ShotArguments(line, problem);
    if (!args) {
      std::fprintf(stderr, "zorblux-sim play: %s: %s\n", where.c_str(), problem.c_str());
      ShotError(lineNumber, problem);
      worst = SimOptions::kUsageError;
      continue;
    }
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which stays unchanged until ReadShot is done with
    // them.
    for (std::string& arg : *args) argv.push_back(arg.data());
    // A new Shot for each line, so that no option carries over from the line before.
    Shot shot;
    if (const auto exit = ReadShot(static_cast<int>(argv.size()), argv.data(), where, shot, problem)) {
      // ReadShot has already written its error to stderr with the line's name, so only the JSON
      // line is added here.
      ShotError(lineNumber, problem);
      worst = std::max(worst, *exit);
      continue;
    }
    if (!shot.dataDir) shot.dataDir = dataDir;  // the line's own, else the command line's
    // The shot is moved in because PlayShot changes its copy, filling in the directory, the level
    // and the model.
    const int status = PlayShot(std::move(shot), problem, locks);
    if (status != 0) {
      if (problem.empty()) problem = "the shot could not be played";
      std::fprintf(stderr, "zorblux-sim play: %s: %s\n", where.c_str(), problem.c_str());
      ShotError(lineNumber, problem);
      worst = std::max(worst, status);
    }
  }  if (tooLong) {
    // Shots before the long line have been played and reported by now; the rest of the input is
    // not read.
    std::fprintf(stderr, "zorblux-sim play: the shots in %s are refused: a line longer than %zu bytes\n",
                 SimOptions::Quote(path).c_str(), kMaxLineBytes);
    worst = SimOptions::kUsageError;
  }

  return worst;
}

}  // namespace

int RunPlayCommand(int argc, char** argv) {
  // Debug lines would drown the report; errors go to stderr at the end.
  Log::SetEcho(false);
  // Looked for ahead of parsing because --shots comes with an option table of its own. In that
  // mode options such as --level are refused on the command line and belong in the lines of the
  // file.
  bool shots = false;
  for (int i = 1; i < argc; ++i) shots = shots || std::string_view(argv[i]) == "--shots";
  if (shots) {
    std::optional<std::string> file, dataDir;
    SimOptions parser("play", kShotsSynopsis, kUsage);
    parser.Text("--shots", file).Text("--data-dir", dataDir);
    if (const auto exit = parser.Parse(argc, argv)) return *exit;
    return PlayShots(*file, dataDir);
  }
  Shot shot;
  std::string problem;
  if (const auto exit = ReadShot(argc, argv, {}, shot, problem)) return *exit;
  // A single run needs at most one entry; the map is there because PlayShot leaves the lock with
  // its caller, and it is released when this function returns.
  std::map<std::string, std::unique_ptr<DataDirLock>> locks;
  return PlayShot(std::move(shot), problem, locks);
}
