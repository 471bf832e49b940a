// zorblux-sim build: every shipped level and fixture builds, broken ones are refused with status 2, the
// paths step as the level controller steps them, and two processes print the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/level_data.h"
#include "levels/model_level.h"
#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kLevels = fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels";
// Holds good and broken fixtures side by side, told apart only by the file name prefix that
// IsBroken tests.
const fs::path kModelFixtures = fs::path(ZORBLUX_TEST_FIXTURES) / "levels";
const fs::path kLoaderFixtures = fs::path(ZORBLUX_TEST_FIXTURES) / "loader";
// Level 3 as it first shipped: two moving paths, frozen so the shipped level may change.
const fs::path kFrozenLevel3 = fs::path(ZORBLUX_TEST_FIXTURES) / "play-levels" / "level3.json";

// Sorted because directory_iterator gives no fixed order; the cases then run in the same order
// everywhere. Subdirectories are not entered, and a missing directory throws.
std::vector<fs::path> JsonFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".json") out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

// rfind from position 0 can only match at the start, so this is a prefix test: "broken-x.json"
// counts, "not-broken-x.json" does not. A new fixture in the levels folder lands in the build test
// or the refusal test by its name alone.
bool IsBroken(const fs::path& file) { return file.filename().string().rfind("broken-", 0) == 0; }

// A file that cannot be opened gives an empty string, which the caller sees as a parse error, not
// as a read error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Levels that build: the shipped ones, the model's readable fixtures and the loader's good fixture.
std::vector<fs::path> BuildableFiles() {
  std::vector<fs::path> files;
  for (const fs::path& f : JsonFiles(kLevels))  // the levels, not the solutions file beside them
    if (f.filename().string().rfind("level", 0) == 0) files.push_back(f);
  for (const fs::path& f : JsonFiles(kModelFixtures))
    if (!IsBroken(f)) files.push_back(f);
  // Named singly, since the loader folder also holds files that must be refused.
  files.push_back(kLoaderFixtures / "path-zero.json");
  return files;
}

// The false keeps stderr out of the captured text, so only the JSON is parsed. The parse is told
// not to throw: bad output comes back as a discarded value and fails the check with the text
// shown. EXPECT is used because ASSERT needs a function returning void.
json Build(const fs::path& file, int steps) {
  SimResult r = RunSim("build " + file.string() + " --steps " + std::to_string(steps), false);
  EXPECT_EQ(r.status, 0) << file;
  json out = json::parse(r.out, nullptr, false);
  EXPECT_FALSE(out.is_discarded()) << r.out;
  return out;
}

// Looks a path up by its "Index" value, not its place in the array. The pointer points into `out`,
// which must outlive it, and is null when no path has that number, so callers assert before they
// dereference.
const json* PathNumbered(const json& out, int index) {
  for (const json& w : out["waypoints"])
    if (w["Index"] == index) return &w;
  return nullptr;
}

TEST(SimBuildTest, BuildsEveryLevelAndFixtureWithOneEntryPerPlacedObject) {
  const std::set<std::string> kinds = {"Obstacle", "Brick", "Crystal", "Hole", "Portal", "FakeEntity"};
  for (const fs::path& file : BuildableFiles()) {
    SCOPED_TRACE(file.string());
    std::string error;
    auto model = ModelLevel::ReadLevelText(ReadFile(file), 0, file.string(), error);
    ASSERT_NE(model, nullptr) << error;
    const json out = Build(file, 10);
    ASSERT_TRUE(out.is_object());

    std::size_t placed = 0;
    for (const LayerData& layer : model->layers) placed += layer.objects.size();
    ASSERT_EQ(out["entities"].size(), placed);
    for (const json& e : out["entities"]) EXPECT_EQ(kinds.count(e["kind"].get<std::string>()), 1u) << e.dump();
    // Must stop the test on a mismatch: the loop below indexes the output by the model's count,
    // and reading past the end of a const json array is undefined.
    ASSERT_EQ(out["waypoints"].size(), model->waypoints.size());
    for (std::size_t i = 0; i < model->waypoints.size(); ++i) {
      EXPECT_EQ(out["waypoints"][i]["Index"], model->waypoints[i].Index);
      EXPECT_EQ(out["waypoints"][i]["Type"], model->waypoints[i].Type);
    }
    // The ball stands where the level puts it; nothing moves it here.
    EXPECT_FLOAT_EQ(out["ball"]["position"][0].get<float>(), model->ballData.position.x);
    EXPECT_FLOAT_EQ(out["ball"]["position"][1].get<float>(), model->ballData.position.y);
  }
}

TEST(SimBuildTest, RefusesBrokenFilesWithStatusTwoAndOneLineOnStderr) {
  struct Case {
    fs::path file;
    std::string expect;
  };
  std::vector<Case> cases;
  // For these only the start of the refusal is checked; the cases added below pin the whole
  // message.
  for (const fs::path& f : JsonFiles(kModelFixtures))
    if (IsBroken(f)) cases.push_back({f, "refused: "});
  cases.push_back({kLoaderFixtures / "unknown-template.json",
                   "refused: layer 'obstacle-square', object 2 'obstacle-star': name: kind 'obstacle-star' is not in "
                   "the palette: did you mean 'obstacle-square'?"});
  cases.push_back({kLoaderFixtures / "unknown-path-kind.json",
                   "refused: layer 'waypoint', path object 2 '2': type: type 'spiral' is not a path kind: use one of "
                   "line, line-fixed, circle"});
  cases.push_back({kLoaderFixtures / "no-such-file.json", "refused: document: file cannot be opened"});
  // Three cases are added by hand, so this needs at least eight broken fixtures and fails if the
  // folder was not found whole.
  ASSERT_GT(cases.size(), 10u);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // Run twice: without stderr to show that nothing reaches stdout, then with it to read the
    // message. The single newline counted below is therefore the one on stderr.
    SimResult quiet = RunSim("build " + c.file.string() + " --steps 5", false);
    EXPECT_EQ(quiet.status, 2);
    EXPECT_EQ(quiet.out, "");
    SimResult all = RunSim("build " + c.file.string() + " --steps 5");
    EXPECT_NE(all.out.find("Level \"" + c.file.string() + "\" " + c.expect), std::string::npos) << all.out;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 1) << all.out;
  }
}

TEST(SimBuildTest, StepsThePathsByTheFixedStepFromTheStartOfTheirMotion) {
  // paths.json: line 1 runs 3.75 units to the right in 2 s and carries circle 2 (turning clockwise,
  // 4 s a turn); line-fixed 3 (3 s) moves only the second of its two objects.
  const fs::path file = kModelFixtures / "paths.json";
  const json start = Build(file, 0);
  const json half = Build(file, 50);
  const json end = Build(file, 100);

  const json* line0 = PathNumbered(start, 1);
  const json* line50 = PathNumbered(half, 1);
  const json* line100 = PathNumbered(end, 1);
  ASSERT_TRUE(line0 && line50 && line100);
  EXPECT_EQ((*line0)["factor"], 0.0);
  EXPECT_EQ((*line0)["direction"], 1);
  EXPECT_NEAR((*line50)["factor"].get<double>(), 0.5, 1e-5);
  EXPECT_NEAR((*line50)["position"][0].get<double>(), 0.0, 1e-5);
  EXPECT_NEAR((*line100)["position"][0].get<double>(), (*line0)["position"][0].get<double>() + 3.75, 1e-4);

  const json* circle0 = PathNumbered(start, 2);
  const json* circle50 = PathNumbered(half, 2);
  ASSERT_TRUE(circle0 && circle50);
  EXPECT_NEAR((*circle50)["position"][0].get<double>() - (*circle0)["position"][0].get<double>(), 1.875, 1e-4);
  EXPECT_NEAR((*circle50)["rotation"].get<double>(), -90.0, 1e-3);

  std::vector<json> carried;
  for (const json& e : half["entities"])
    if (e["path"] == 3) carried.push_back(e);
  ASSERT_EQ(carried.size(), 1u);
  EXPECT_NEAR(carried[0]["rotation"].get<double>(), -15.0, 1e-3);
  // Relies on the order of the objects in paths.json; moving them there breaks this index.
  EXPECT_TRUE(half["entities"][1]["path"].is_null());  // the first object linked to the fixed line
}

TEST(SimBuildTest, TwoProcessesPrintTheSameBytes) {
  for (const fs::path& file : {kFrozenLevel3, kModelFixtures / "paths.json"}) {
    SCOPED_TRACE(file.string());
    const std::string args = "build " + file.string() + " --steps 137";
    SimResult first = RunSim(args, false);
    SimResult second = RunSim(args, false);
    // Without the status checks, two runs failing alike would compare equal.
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(first.out, second.out);
    // The paths did move, so the comparison covers their arithmetic.
    EXPECT_NE(first.out, RunSim("build " + file.string() + " --steps 0", false).out);
  }
}

}  // namespace
