// tools/solutions_update.py: designers store solutions at the same time without losing each other's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Starts twelve copies of the script at once on the same file. If one wrote back a version it had
// read before another finished, the other's entry would be missing from the count at the end.
TEST(SolutionsUpdateTest, ConcurrentUpdatesAllLand) {
  // Without a working python3 the script can't run, so the test is skipped instead of failing.
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const fs::path dir = fs::path(::testing::TempDir()) / "solutions_update";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "solutions.json";
  // An entry for level 3, outside the range updated below, shows whether earlier entries survive.
  std::ofstream(file) << R"({"3": {"release": [1, 2], "wait": 0, "seed": 0}})";
  const std::string script = (fs::path(ZORBLUX_SOURCE_ASSETS).parent_path() / "tools" / "solutions_update.py").string();

  // A solve report: its best 3-star shot is what gets stored.
  const nlohmann::json report = {
      {"level", nullptr},
      {"bestWin", {{"release", {0.5, 1.5}}, {"wait", 4}, {"seed", 2}, {"time", 1.5}, {"stars", 2}, {"seedShare", 1.0}, {"pixelShare", 0.5}, {"timingMs", nullptr}}},
      {"best3Star", {{"release", {0.25, 2.5}}, {"wait", 7}, {"seed", 1}, {"time", 1.25}, {"stars", 3}, {"seedShare", 0.9}, {"pixelShare", 0.75}, {"timingMs", 200.0}}},
      {"bestTime", 1.2},
      {"widestWin", {{"degrees", 1.5}, {"pixels", 8.0}}},
      {"widest3Star", {{"degrees", 0.75}, {"pixels", 4.0}}},
      {"widest2Star", {{"degrees", 1.0}, {"pixels", 5.3}}}};
  std::ofstream(dir / "report.json") << report.dump();
  std::string command;
  // Levels 10 to 21, each update sent to the background by the trailing &, so that they overlap.
  for (int level = 10; level < 22; ++level)
    command += "python3 " + script + " --file " + file.string() + " --level " + std::to_string(level) + " --from " +
               (dir / "report.json").string() + " > /dev/null & ";
  // Without the wait the shell could end while updates are still running, and the file would be
  // read too early. A plain wait returns 0 whatever its jobs did, so the entries checked below are
  // the real proof.
  command += "wait";
  // The command is wrapped in single quotes for sh, so none of the paths in it may contain one.
  ASSERT_EQ(std::system(("sh -c '" + command + "'").c_str()), 0);

  std::ifstream in(file);
  const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(stored.is_object());
  // Twelve new entries and the one for level 3.
  EXPECT_EQ(stored.size(), 13u);
  EXPECT_EQ(stored["3"]["release"], nlohmann::json::parse("[1, 2]")) << "an entry stored before stays";
  const nlohmann::json& e = stored["15"];
  // The release of best3Star, not the 0.5, 1.5 of bestWin, although the report holds both.
  EXPECT_EQ(e["release"], nlohmann::json::parse("[0.25, 2.5]"));
  EXPECT_EQ(e["wait"], 7);
  EXPECT_EQ(e["seed"], 1);
  EXPECT_EQ(e["stars"], 3);
  // The window joins values from two places in the report: win is the degrees of widestWin, and
  // timingMs comes from the stored shot.
  EXPECT_EQ(e["window"]["win"], 1.5);
  EXPECT_EQ(e["window"]["timingMs"], 200.0);

  // Removal runs alone, after the updates have been checked, because it changes the entry they
  // were checked against.
  const std::string remove = "python3 " + script + " --file " + file.string() + " --level 3 --remove > /dev/null";
  ASSERT_EQ(std::system(remove.c_str()), 0);
  std::ifstream again(file);
  EXPECT_FALSE(nlohmann::json::parse(again).contains("3"));
  fs::remove_all(dir);
}

// A designer working in a pack (or any folder of levels) stores beside those levels, never in the
// game's own file.
TEST(SolutionsUpdateTest, LevelsAndPackWriteBesideTheLevelsGiven) {
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const fs::path dir = fs::path(::testing::TempDir()) / "solutions_update_beside";
  fs::remove_all(dir);
  fs::create_directories(dir / "pack");
  const fs::path shipped = fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels" / "solutions.json";
  // The time of the last write is kept and compared after both options have run, which shows a
  // write to the game's own file even if its content came out the same.
  const auto before = fs::last_write_time(shipped);
  const std::string script = (fs::path(ZORBLUX_SOURCE_ASSETS).parent_path() / "tools" / "solutions_update.py").string();
  // This report has no 3-star shot, so bestWin with its release of 0.5, 1.5 is what must be
  // stored.
  const nlohmann::json report = {
      {"level", 4},
      {"bestWin", {{"release", {0.5, 1.5}}, {"wait", 0}, {"seed", 0}, {"time", 1.5}, {"stars", 2}, {"seedShare", 1.0}, {"pixelShare", 0.5}}},
      {"widestWin", {{"degrees", 1.5}, {"pixels", 8.0}}},
      {"widest3Star", {{"degrees", 0.0}, {"pixels", 0.0}}},
      {"widest2Star", {{"degrees", 1.5}, {"pixels", 8.0}}}};
  std::ofstream(dir / "report.json") << report.dump();
  for (const char* option : {"--levels", "--pack"}) {
    SCOPED_TRACE(option);
    // Removed before each option, so the second can't pass on the file the first one wrote.
    fs::remove(dir / "pack" / "solutions.json");
    const std::string command = "python3 " + script + " " + option + " " + (dir / "pack").string() + " --level 4 --from " +
                                (dir / "report.json").string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir / "pack" / "solutions.json");
    const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["4"]["release"], nlohmann::json::parse("[0.5, 1.5]"));
  }
  EXPECT_EQ(fs::last_write_time(shipped), before);
  // A folder that is not there is refused, nothing written anywhere.
  EXPECT_NE(std::system(("python3 " + script + " --levels " + (dir / "nowhere").string() + " --level 4 --from " +
                         (dir / "report.json").string() + " > /dev/null 2>&1").c_str()),
            0);
  fs::remove_all(dir);
}

}  // namespace
