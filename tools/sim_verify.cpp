// zorblux-sim verify FILE: plays a replay file again with the game's own headless core and says
// whether it does what it claims, as one JSON object.
#include <cstdio>
#include <optional>
#include <string>

#include "levels/pack_catalog.h"
#include "platform/base/log.h"
#include "platform/store/app_paths.h"
#include "platform/store/json_text.h"
#include "sim/replay_verify.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"
#include "storage/replay_file.h"

namespace {

// Reads a replay file, has ReplayVerify play it against the chosen level source, and reports the
// verdict three ways: a JSON object on stdout, the detail on stderr when there is no match, and
// the exit status. Options are checked before logging is captured and the data directory is moved
// to a scratch one. A replay that cannot be read still yields a verdict, so callers get the same
// JSON shape as for one that was played.
constexpr const char* kSynopsis = "zorblux-sim verify FILE [--level-file F | --levels DIR | --pack PACK]";
constexpr const char* kHelp =
    "Usage: zorblux-sim verify FILE [--level-file F | --levels DIR | --pack PACK]\n"
    "  Reads the replay file FILE, checks that the level file (levelN.json of the shipped levels, of\n"
    "  DIR or of the level pack PACK, a folder or a .zip, or F) has the bytes the replay was made on,\n"
    "  plays its launches again headless and prints\n"
    "  {\"claimed\":...,\"reproduced\":...,\"match\":...,\"reason\":...,\"detail\":...}. Exit status: 0 when it\n"
    "  reproduces its claim, 1 when it does not, 2 when the file is unreadable or the level's hash differs.\n";

// Appends one outcome object to the text. The claim and the reproduction both pass through here,
// so their keys and number format stay comparable.
void Result(std::string& out, ReplayFile::Outcome outcome, float time, std::int32_t stars) {
  out += "{\"outcome\":\"";
  out += ReplayFile::OutcomeName(outcome);
  out += "\",\"time\":";
  json_text::Float(out, time);
  out += ",\"stars\":" + std::to_string(stars) + '}';
}

// Builds the JSON by hand in a fixed key order. Parts the verdict lacks become null rather than
// being left out, so a reader can count on every key: with no replay, level and claimed are both
// null.
std::string Report(const ReplayVerify::Verdict& v) {
  std::string out = "{\"level\":";
  out += v.replay ? std::to_string(v.replay->level) : "null";
  out += ",\"claimed\":";
  if (v.replay) Result(out, v.replay->claim.outcome, v.replay->claim.time, v.replay->claim.stars);
  else out += "null";
  out += ",\"reproduced\":";
  // Three cases: nothing was reproduced (null), the run reached an outcome, or it ran without
  // reaching one. The last is reported as a timeout with the time played and 0 stars.
  if (!v.reproduced) {
    out += "null";
  } else if (v.reproduced->outcome) {
    Result(out, *v.reproduced->outcome, v.reproduced->time, v.reproduced->stars);
  } else {
    out += "{\"outcome\":\"timeout\",\"time\":";
    json_text::Float(out, v.reproduced->time);
    out += ",\"stars\":0}";
  }
  out += ",\"match\":";
  out += v.match() ? "true" : "false";
  out += ",\"reason\":\"";
  // Inserted between quotes without escaping, so reason names must hold no quotes or backslashes.
  // The detail can contain a path and error text and therefore goes through json_text::String.
  out += ReplayVerify::ReasonName(v.reason);
  out += "\",\"detail\":";
  json_text::String(out, v.detail);
  out += '}';
  return out;
}

}  // namespace

int RunVerifyCommand(int argc, char** argv) {
  std::optional<std::string> path, levelFile, levels, packPath;
  SimOptions parser("verify", kSynopsis, kHelp);
  parser.Positional("FILE", path).Text("--level-file", levelFile).Text("--levels", levels).Text("--pack", packPath);
  if (const auto exit = parser.Parse(argc, argv)) return *exit;
  // Counts the level sources given: --levels with --pack makes 2 and is refused, while none at all
  // is accepted.
  if ((levelFile ? 1 : 0) + (levels ? 1 : 0) + (packPath ? 1 : 0) > 1)
    return parser.Fail("give one of --level-file F, --levels DIR and --pack PACK");
  ReplayVerify::Levels where{levels.value_or(""), levelFile.value_or(""), ""};
  if (packPath) {
    std::string problem;
    const std::optional<LevelPack> pack = PackCatalog::Open(*packPath, problem);
    if (!pack) return parser.Fail("--pack " + problem);
    where.packRoot = pack->root;
  }

  Log::SetEcho(false);
  LogCapture log;
  // Never the player's own data directory, though nothing of the run is meant to reach it.
  ScratchDir scratch;
  if (!scratch.Path().empty()) AppPaths::SetDataDir(scratch.Path());

  ReplayVerify::Verdict verdict;
  std::string error;
  const std::optional<std::string> text = ReplayFile::ReadBounded(*path, ReplayFile::kMaxFileBytes, error);
  if (!text) {
    // Only the detail is filled in here. The reason, and with it the exit status, stays as a fresh
    // Verdict has it.
    verdict.detail = "replay " + *path + " refused: " + error;
  } else {
    verdict = ReplayVerify::Verify(*text, where);
  }
  std::printf("%s\n", Report(verdict).c_str());
  if (!verdict.match()) std::fprintf(stderr, "zorblux-sim verify: %s\n", verdict.detail.c_str());
  for (const LogLine& line : log.Lines())
    if (line.level == LogLevel::Error) std::fprintf(stderr, "[error] %s\n", line.text.c_str());
  // The exit status follows the reason, not match(). A new Reason needs its own case here, or it
  // ends at the final return with status 2.
  switch (verdict.reason) {
    case ReplayVerify::Reason::None: return 0;
    case ReplayVerify::Reason::DoesNotReproduce: return 1;
    case ReplayVerify::Reason::Unreadable:
    case ReplayVerify::Reason::HashDiffers: return 2;
  }
  return 2;
}
