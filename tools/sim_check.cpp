// zorblux-sim check: the level checker. Lints and play gates for the shipped levels, a directory of
// level files or one file; one line a problem, a summary line a failing level, exit status 1 when any
// level fails.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/app_paths.h"
#include "levels/model_level.h"
#include "platform/base/log.h"
#include "sim/level_checker.h"
#include "sim/forked_workers.h"
#include "sim/level_solver.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {

constexpr const char* kSynopsis =
    "zorblux-sim check [--file FILE [--number N] | --levels DIR] [--solutions FILE] [--jobs J] [--seeds K]";
constexpr const char* kUsage =
    "Usage: zorblux-sim check [--file FILE [--number N] | --levels DIR] [--solutions FILE] [--jobs J] [--seeds K]\n"
    "  Checks the shipped levels (assets/Levels/level*.json), every levelN.json in DIR, or one file (its\n"
    "  number from --number or the digits ending its name). Lints: an object under the HUD at 450x800\n"
    "  (every element of the game scene's HUD), a path reference no path has, more crystals required\n"
    "  than present, a milestone missing or reversed, the ball starting inside or touching an object, an\n"
    "  object reaching outside the arena, more than two portals; in a level file (--file, --levels, a\n"
    "  pack) also a palette not found from it; and a \"note:\" line (which fails nothing) names each object\n"
    "  off whole pixels as Tiled shows it. Play gates, from the level's stored\n"
    "  solution (--solutions; default the solutions.json beside the levels, else assets/Levels/solutions.json) and its neighbourhood: the stored\n"
    "  shot lies on the canvas and wins; the winning run of directions around it is at least 1 degree in\n"
    "  chapters 1-2, 0.6 in 3-4, 0.5 in 5-6 (measured in tenths of that), its 3-star run at least half\n"
    "  of that; over a 1 degree ring of directions (the fine runs near the shot included) at least 1.25\n"
    "  times as many directions earn 2 stars as earn 3; on levels with moving parts it wins over at\n"
    "  least 150 ms of release frames; it keeps its outcome on 90% of K seeds\n"
    "  (default 10); the 3-star milestone lies above the best time and at most 0.2 s + 20% of the best\n"
    "  time above it. Levels run on J forked workers (default 2). Prints \"level N: ok (...)\" or one\n"
    "  line a problem, then one \"FAILED level N\" line a failing level; exit status 1 if any fails.\n";

// The number picks the stored solution and also matches a worker's answer to its target.
struct Target {
  std::int32_t number = 0;
  std::string file;  // empty: the shipped level
};

// A level file's document when it holds an array `key` (the lints below read what the editor wrote);
// nothing for a file that is unreadable or not such a document, which the level's own read reports.
std::optional<nlohmann::json> DocumentWith(const std::string& file, const char* key) {
  std::string problem;
  const std::optional<std::string> text = ModelLevel::ReadFileBounded(file, problem);
  if (!text) return std::nullopt;
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object() || !doc.contains(key) || !doc[key].is_array()) return std::nullopt;
  return doc;
}

// The editor draws tile objects from the tileset file a map names, relative to the map: one it cannot
// find shows as missing images there, though the game reads the kinds all the same.
std::vector<std::string> PaletteProblems(const std::string& file) {
  std::vector<std::string> out;
  const std::optional<nlohmann::json> read = DocumentWith(file, "tilesets");
  if (!read) return out;
  const nlohmann::json& doc = *read;
  const std::filesystem::path dir = std::filesystem::path(file).parent_path();
  for (const nlohmann::json& tileset : doc["tilesets"]) {
    if (!tileset.is_object() || !tileset.contains("source") || !tileset["source"].is_string()) continue;
    const std::string source = tileset["source"].get<std::string>();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dir / source, ec))
      out.push_back("the palette '" + source + "' is not found from " + file +
                    ": the editor shows its tile objects as missing images; point the map at tiled/zorblux-kinds.tsj "
                    "beside it (zorblux-sim pack new puts a copy in every pack) or at assets/Levels/tiled/zorblux-kinds.tsj");
  }
  return out;
}

// A number as Tiled's Properties panel shows it: no trailing zeros.
std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

// Objects off whole pixels, as Tiled shows them: x, y, width and height of an unturned object (a
// turned one's corner lies where the turn put it), the size of a turned one, and the points of a
// path. A fraction becomes a part-pixel overhang or gap that no one sees in the editor.
std::vector<std::string> PixelProblems(const std::string& file) {
  std::vector<std::string> out;
  const std::optional<nlohmann::json> read = DocumentWith(file, "layers");
  if (!read) return out;
  const nlohmann::json& doc = *read;
  const auto whole = [](const nlohmann::json& o, const char* key) {
    return !o.contains(key) || !o[key].is_number() || std::floor(o[key].get<double>()) == o[key].get<double>();
  };
  const auto number = [](const nlohmann::json& o, const char* key) {
    return o.contains(key) && o[key].is_number() ? o[key].get<double>() : 0.0;
  };
  for (const nlohmann::json& layer : doc["layers"]) {
    if (!layer.is_object() || !layer.contains("objects") || !layer["objects"].is_array()) continue;
    const std::string layerName = layer.value("name", "");
    for (const nlohmann::json& o : layer["objects"]) {
      if (!o.is_object()) continue;
      const bool turned = o.contains("rotation") && o["rotation"].is_number() && o["rotation"].get<double>() != 0.0;
      bool off = !whole(o, "width") || !whole(o, "height") || (!turned && (!whole(o, "x") || !whole(o, "y")));
      for (const char* points : {"polyline", "polygon"})
        if (o.contains(points) && o[points].is_array())
          for (const nlohmann::json& p : o[points]) off = off || (p.is_object() && (!whole(p, "x") || !whole(p, "y")));
      if (!off) continue;
      std::string line = "layer '" + layerName + "', object " + std::to_string(o.value("id", 0));
      if (o.contains("name") && o["name"].is_string() && !o["name"].get<std::string>().empty())
        line += " '" + o["name"].get<std::string>() + "'";
      line += " at (" + Shown(number(o, "x")) + ", " + Shown(number(o, "y")) + "), " + Shown(number(o, "width")) + " x " +
              Shown(number(o, "height")) +
              " in Tiled is not on whole pixels: save the map in Tiled with the project open (its extension puts "
              "every object on whole pixels, and turns View > Snapping > Snap to Pixels on), or type whole numbers "
              "in its Properties";
      out.push_back(line);
    }
  }
  return out;
}

nlohmann::json CheckOne(const Target& t, const std::optional<SolutionsFile>& solutions, const CheckOptions& options) {
  LevelCheck check;
  check.level = t.number;
  Log::SetEcho(false);
  LogCapture log;
  CheckOptions level = options;
  if (!t.file.empty()) level.model = LoadLevelFile(t.file, t.number);
  if (!t.file.empty() && level.model == nullptr) {
    std::string line = "the level file cannot be read";
    for (const LogLine& l : log.Lines())
      if (l.level == LogLevel::Error) line = l.text;
    check.problems.push_back(line);
  } else {
    std::optional<StoredSolution> solution;
    if (solutions)
      if (const auto it = solutions->levels.find(t.number); it != solutions->levels.end()) solution = it->second;
    check = CheckLevel(t.number, solution, level);
    if (!t.file.empty())
      for (const std::string& problem : PaletteProblems(t.file)) check.problems.push_back(problem);
  }
  // Said, not failed: a part-pixel offset is not wrong in itself (an overhang it makes is a lint of
  // its own), and the game's own levels hold many from before the editor snapped.
  std::vector<std::string> notes;
  if (!t.file.empty()) notes = PixelProblems(t.file);
  return {{"level", check.level}, {"problems", check.problems}, {"figures", check.figures}, {"notes", notes}};
}

// Worker k checks targets k, k + J, ...; each answers one JSON line a level.
std::vector<nlohmann::json> CheckAll(const std::vector<Target>& targets, const std::optional<SolutionsFile>& solutions,
                                     const CheckOptions& options, int jobs) {
  std::vector<nlohmann::json> results(targets.size());
  // Never more workers than targets, and at least one. With 8 jobs and 3 targets, 3 workers run
  // and the stride below is 3, so each takes one target.
  const int workers = std::max(1, std::min<int>(jobs, static_cast<int>(targets.size())));
  const std::vector<WorkerAnswer> answers = RunForkedWorkers(workers, [&](int k) {
    std::string out;
    for (std::size_t i = static_cast<std::size_t>(k); i < targets.size(); i += static_cast<std::size_t>(workers))
      out += CheckOne(targets[i], solutions, options).dump() + "\n";
    return out;
  });
  std::vector<bool> answered(targets.size(), false);
  for (const WorkerAnswer& answer : answers) {
    const std::string& text = answer.bytes;  // a worker that died still counts for the lines it sent
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      // For a last line without a newline, end is npos and substr takes the rest of the text. A
      // line cut off midway parses to a discarded value, is skipped below, and its level stays
      // unanswered.
      const nlohmann::json line = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
      start = end == std::string::npos ? text.size() : end + 1;
      if (!line.is_object()) continue;
      // An answer carries its level number, not its index, so it goes to the first unanswered
      // target with that number. A line without a level gives -1 and matches none, as target
      // numbers are not negative.
      for (std::size_t i = 0; i < targets.size(); ++i)
        if (!answered[i] && targets[i].number == line.value("level", -1)) {
          results[i] = line;
          answered[i] = true;
          break;
        }
    }
  }
  // A worker that could not start or died: its levels are checked here.
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (!answered[i]) results[i] = CheckOne(targets[i], solutions, options);
  return results;
}

// The map sorts by number, so level2 comes before level10, whatever order the directory lists them
// in. A directory that cannot be opened sets ec and yields an empty list, which the caller reports
// as no level files.
std::vector<Target> LevelsIn(const std::string& dir, bool shipped) {
  std::map<std::int32_t, Target> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("level", 0) != 0 || entry.path().extension() != ".json") continue;
    const auto number = LevelNumberOf(name);
    // Rebuilding the name from its number accepts one spelling a level: level07.json gives 7, and
    // level7.json differs from it, so it is skipped, as is levelx12.json.
    if (!number || name != "level" + std::to_string(*number) + ".json") continue;
    // The empty file marks a shipped level for CheckOne; otherwise the full path is kept so that
    // the file is loaded.
    found[*number] = {*number, shipped ? std::string() : entry.path().string()};
  }
  std::vector<Target> out;
  for (const auto& [n, t] : found) out.push_back(t);
  return out;
}

}  // namespace

int RunCheckCommand(int argc, char** argv) {
  std::optional<std::string> file, levels, solutionsPath;
  std::optional<std::int32_t> number;
  int jobs = 2;
  CheckOptions options;
  SimOptions parser("check", kSynopsis, kUsage);
  parser.Text("--file", file)
      .Integer("--number", number, 1, 1000000)
      .Text("--levels", levels)
      .Text("--solutions", solutionsPath)
      .Integer("--jobs", jobs, 1, 256)
      .Integer("--seeds", options.seeds, 0, 256);
  if (const auto exit = parser.Parse(argc, argv)) return *exit;
  if (file && levels) return parser.Fail("give --file or --levels, not both");
  if (number && !file) return parser.Fail("--number goes with --file");
  if (file && !number) number = LevelNumberOf(*file);
  if (file && !number) return parser.Fail("the name of " + *file + " ends in no level number; give --number N");
  if (file) {
    // Refused before any check runs, as `play` and `model` refuse it: a special or oversized file.
    std::string text, error;
    if (!ReadLevelFile(*file, text, error)) {
      std::fprintf(stderr, "zorblux-sim check: %s\n", error.c_str());
      return SimOptions::kUsageError;
    }
  }

  std::vector<Target> targets;
  if (file) targets.push_back({*number, *file});
  else if (levels) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*levels, ec)) return parser.Fail("--levels " + SimOptions::Quote(*levels) + " is not a directory");
    targets = LevelsIn(*levels, false);
  }
  else targets = LevelsIn(AppPaths::AssetDir() + "/Levels", true);
  if (targets.empty()) {
    std::fprintf(stderr, "zorblux-sim check: no level files (levelN.json) found\n");
    return 1;
  }

  std::string error;
  // Levels made elsewhere keep their solutions beside them (a pack's solutions.json).
  std::string path = SolutionsFile::DefaultPath();
  const std::string folder = file ? std::filesystem::path(*file).parent_path().string() : levels.value_or("");
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_regular_file(std::filesystem::path(folder) / "solutions.json", ec))
    path = (std::filesystem::path(folder) / "solutions.json").string();
  path = solutionsPath.value_or(path);
  std::optional<SolutionsFile> solutions = SolutionsFile::Read(path, error);
  if (!solutions) {
    std::fprintf(stderr, "zorblux-sim check: %s\n", error.c_str());
    if (solutionsPath) return SimOptions::kUsageError;  // a file asked for must be readable; the default may not exist yet
  }

  const std::vector<nlohmann::json> results = CheckAll(targets, solutions, options, jobs);
  std::vector<std::int32_t> failed;
  for (const nlohmann::json& r : results) {
    const std::int32_t level = r.value("level", 0);
    const auto& problems = r["problems"];
    if (r.contains("notes") && r["notes"].is_array())
      for (const auto& n : r["notes"]) std::printf("level %d: note: %s\n", level, n.get<std::string>().c_str());
    if (problems.empty()) {
      std::printf("level %d: ok (%s)\n", level, r.value("figures", "").c_str());
      continue;
    }
    failed.push_back(level);
    for (const auto& p : problems) std::printf("level %d: %s\n", level, p.get<std::string>().c_str());
  }
  for (std::int32_t level : failed) std::printf("FAILED level %d\n", level);
  std::printf("checked %zu levels: %zu failed\n", results.size(), failed.size());
  return failed.empty() ? 0 : 1;
}
