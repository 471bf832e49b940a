// zorblux-sim solve: the best shots a player can make at a level and how forgiving they are, as one
// JSON object.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "sim/level_solver.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {

// Turns the command line into a SolveOptions, has SolveLevel search the level and prints its
// report as JSON. The level comes either by number or from a file loaded here into the options.
// Log output is captured throughout and only its errors are copied to stderr at the end, which
// keeps stdout for the JSON object. A refused file and a failed search both fall through to that
// last step instead of returning early.
constexpr const char* kSynopsis =
    "zorblux-sim solve (--level N | --file FILE [--number N]) [--jobs J] [--seeds K] [--max-seconds T]";
constexpr const char* kUsage =
    "Usage: zorblux-sim solve (--level N | --file FILE [--number N]) [--jobs J] [--seeds K] [--max-seconds T]\n"
    "  Searches the shots a player can make: release points are whole pixels of the 450x800 window's\n"
    "  canvas, at the fastest drag first (a 1 degree ring, the best candidates refined to 0.1 and 0.01\n"
    "  degree, a full 0.1 degree ring if nothing wins, then slower drags), and for levels with moving\n"
    "  parts the release frame too. Attempts run inside one process, or on J forked workers (default 1),\n"
    "  and stop when the win or the loss is decided; a flight still going after T s (default 30) is a\n"
    "  timeout. Prints one JSON object: level, attempts, seconds, moving; bestWin and best3Star (the\n"
    "  middle of the widest winning and 3-star runs: release [x, y] in world units, wait in frames,\n"
    "  seed, time, stars, pixel, direction, drag, the share of the 24 pixels around it that also win,\n"
    "  the share of K seeds (default 10) that keep its outcome, its timing window in ms, and the\n"
    "  arguments that replay it, \"play\": zorblux-sim play PLAY); bestTime; widestWin, widest3Star and\n"
    "  widest2Star (degrees, pixels at the full drag, from, to); a suggested milestone (3 stars up to the\n"
    "  best time plus half the checker's margin of 0.2 s + 20%, 2 stars a margin and a half above that);\n"
    "  warnings for the gates of zorblux-sim check. Store a result with tools/solutions_update.py.\n";

}  // namespace

int RunSolveCommand(int argc, char** argv) {
  // The parser writes straight into these fields, so an option left out keeps the value
  // SolveOptions starts with. The defaults quoted in kUsage have to agree with those.
  SolveOptions options;
  std::optional<std::int32_t> level, number;
  std::optional<std::string> file;
  SimOptions parser("solve", kSynopsis, kUsage);
  parser.Integer("--level", level, 1, 1000000)
      .Text("--file", file)
      .Integer("--number", number, 1, 1000000)
      .Integer("--jobs", options.jobs, 1, 256)
      .Integer("--seeds", options.seeds, 0, 256)
      .Number("--max-seconds", options.maxSeconds, 0.1, 3600.0);
  if (const auto exit = parser.Parse(argc, argv)) return *exit;
  // Equal means both were given or neither was, and either case is refused. Past this line exactly
  // one of level and file is set, which the dereferences below rely on.
  if (level.has_value() == file.has_value()) return parser.Fail("give either --level N or --file FILE");
  if (number && !file) return parser.Fail("--number goes with --file");
  // An explicit --number wins; the file name is only consulted without one.
  if (file && !number) number = LevelNumberOf(*file);
  if (file && !number) return parser.Fail("the name of " + *file + " ends in no level number; give --number N");

  Log::SetEcho(false);
  LogCapture log;
  int status = 0;
  if (file) {
    options.model = LoadLevelFile(*file, *number);
    if (options.model == nullptr) status = SimOptions::kUsageError;  // a refused file, named by its path
    options.level = *number;
    // The number is written out even when it was taken from the name: if LevelNumberOf finds 7 in
    // level7.json, the text is "--file level7.json --number 7".
    options.source = "--file " + *file + " --number " + std::to_string(*number);
  } else {
    options.level = *level;
    options.source = "--level " + std::to_string(*level);
  }
  if (status == 0) {
    const SolveReport report = SolveLevel(options);
    if (report.ok) {
      std::printf("%s\n", SolveReportJson(report).c_str());
    } else {
      // This goes into the capture, not to the terminal, and reaches stderr through the loop
      // below.
      Log::Error("zorblux-sim solve: " + report.error);
      status = 1;
    }
  }
  // Runs before the captured lines are read, so an error logged during the reset is reported too.
  OnlineServices::Reset();
  for (const LogLine& line : log.Lines())
    if (line.level == LogLevel::Error) std::fprintf(stderr, "[error] %s\n", line.text.c_str());
  return status;
}
