// zorblux-sim play: whole attempts at shipped levels, headless, as separate processes on scratch data
// directories. Won, lost (bounces and hole), revived and replayed; the same play twice prints the
// same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Shots that these tests rely on, on frozen copies of the first three levels as they first shipped
// (level 1: three crystals straight above the ball; level 2: bricks, obstacles and a hole; level 3: two
// moving paths), so redesigning the shipped levels leaves them alone. Seed 3 keeps level 1's
// last-crystal slow motion off, so its replay takes the same steps.
#define PLAY_LEVEL(n) "--file " ZORBLUX_TEST_FIXTURES "/play-levels/level" #n ".json"
constexpr const char* kLevel1File = ZORBLUX_TEST_FIXTURES "/play-levels/level1.json";
constexpr const char* kWinLevel1 = PLAY_LEVEL(1) " --release 0,-2 --seed 3";
constexpr const char* kLoseLevel2 = PLAY_LEVEL(2) " --release 1.2,-2.2 --seed 0";  // the ninth bounce loses
constexpr const char* kHoleLevel2 = PLAY_LEVEL(2) " --release 1.1,0 --seed 1";
constexpr const char* kFlyLevel3 = PLAY_LEVEL(3) " --release 0.3,-2.5 --seed 0 --max-seconds 10";
constexpr const char* kLongFlyLevel3 = PLAY_LEVEL(3) " --release 0.3,-2.5 --seed 0 --max-seconds 30";

class SimPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / (std::string("sim_play_") + info->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string DataDir(const std::string& name = "data") const { return (dir_ / name).string(); }

  /// Runs `play ARGS --data-dir D` and parses its report (stdout only).
  json Play(const std::string& args, const std::string& dataDir) {
    SimResult r = RunSim("play " + args + " --data-dir " + dataDir, false);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
    json out = json::parse(r.out, nullptr, false);
    EXPECT_TRUE(out.is_object()) << r.out;
    return out.is_object() ? out : json::object();
  }
  std::string Prefs(const std::string& args, const std::string& dataDir) {
    SimResult r = RunSim("prefs --data-dir " + dataDir + " " + args, false);
    EXPECT_EQ(r.status, 0) << args;
    return r.out;
  }

  static int Count(const json& events, const std::string& type) {
    int n = 0;
    for (const json& e : events) n += e.value("type", "") == type ? 1 : 0;
    return n;
  }
  static json Analytics(const json& report) {
    json names = json::array();
    for (const json& e : report["analytics"]) names.push_back(e["event"]);
    return names;
  }

  fs::path dir_;
};

TEST_F(SimPlayTest, WinsLevelOneAndStoresStarsMoneyAndRecords) {
  const std::string data = DataDir();
  const json first = Play(kWinLevel1, data);
  EXPECT_EQ(first["level"], 1);
  EXPECT_EQ(first["outcome"], "win");
  EXPECT_EQ(first["launch"]["position"][1], -3.75);
  EXPECT_EQ(first["ballRadius"], 0.25);
  EXPECT_EQ(first["border"], json::parse("[2.8125, 5]"));
  // Straight up through the three crystals, in order from the lowest, without a bounce.
  const json& events = first["events"];
  ASSERT_EQ(events.size(), 3u) << events;
  const double heights[] = {-1.875, 0.0, 1.875};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i]["type"], "crystal");
    EXPECT_NEAR(events[i]["y"].get<double>(), heights[i], 1e-6);
    if (i > 0) {
      EXPECT_GT(events[i]["step"], events[i - 1]["step"]);
    }
  }
  EXPECT_EQ(first["crystalRemain"], 0);
  EXPECT_EQ(first["bounceRemain"], 5);
  const double time = first["gameTime"].get<double>();
  EXPECT_GT(time, 1.0);
  EXPECT_LE(time, 2.5) << "within the first milestone";
  EXPECT_EQ(first["stars"], 3);
  EXPECT_EQ(first["bonus"], 150);  // level 1, 3 stars over none
  EXPECT_EQ(first["money"], 150);
  EXPECT_EQ(first["record"], json::array({3, first["gameTime"], 0}));
  EXPECT_EQ(first["maxLevel"], 1);
  EXPECT_EQ(first["maxChapter"], 1);
  EXPECT_EQ(Analytics(first), json::array({"Level_Win"}));
  EXPECT_EQ(first["analytics"][0]["params"]["Level"], "1");
  EXPECT_FALSE(first.contains("replay"));

  // The store holds what the report says.
  char expected[64];
  std::snprintf(expected, sizeof expected, "3,%.9g,0\n", time);
  EXPECT_EQ(Prefs("get-vector3 level-1", data), expected);
  EXPECT_EQ(Prefs("get-int max-level", data), "1\n");
  EXPECT_NE(Prefs("player", data).find("\"Money\":150"), std::string::npos);

  // The same win again beats neither the stars nor the time: no bonus, the record stays.
  const json second = Play(kWinLevel1, data);
  EXPECT_EQ(second["outcome"], "win");
  EXPECT_EQ(second["stars"], 3);
  EXPECT_EQ(second["bonus"], 0);
  EXPECT_EQ(second["money"], 150);
  EXPECT_EQ(second["record"], first["record"]);
}

TEST_F(SimPlayTest, ALevelFromAFileKeepsItsRecordsUnderItsNumber) {
  const std::string data = DataDir();
  const std::string file = kLevel1File;
  const json report = Play("--file " + file + " --number 40 --release 0,-2 --seed 3", data);
  EXPECT_EQ(report["level"], 40);
  EXPECT_EQ(report["outcome"], "win");
  EXPECT_EQ(report["maxLevel"], 40);
  EXPECT_EQ(report["maxChapter"], 4);  // 40 / 12 + 1
  EXPECT_EQ(report["bonus"], (40 + 3 - 0 - 1) * 50);
  EXPECT_EQ(Prefs("has level-40", data), "true\n");
  EXPECT_EQ(Prefs("has level-1", data), "false\n");
}

TEST_F(SimPlayTest, AShotThatRunsOutOfBouncesLoses) {
  const std::string data = DataDir();
  const json report = Play(kLoseLevel2, data);
  EXPECT_EQ(report["outcome"], "lose");
  // A budget of 8: the ninth counted bounce loses, and the count goes below zero.
  EXPECT_EQ(Count(report["events"], "bounce"), 9);
  EXPECT_EQ(report["bounceRemain"], -1);
  EXPECT_GT(report["crystalRemain"], 0);
  EXPECT_GE(Count(report["events"], "brick"), 1);
  EXPECT_EQ(report["stars"], 0);
  EXPECT_EQ(report["bonus"], 0);
  EXPECT_EQ(report["money"], 0);
  EXPECT_EQ(report["record"], json::parse("[0, 9999, 0]"));
  EXPECT_EQ(report["maxLevel"], 0);
  EXPECT_EQ(Analytics(report), json::array({"Level_Lose"}));
  EXPECT_EQ(Prefs("has level-2", data), "false\n");
  // Steps never go back, and every event lies inside the arena.
  long long last = 0;
  for (const json& e : report["events"]) {
    EXPECT_GE(e["step"].get<long long>(), last);
    last = e["step"].get<long long>();
    EXPECT_LE(std::abs(e["x"].get<double>()), 2.8125);
    EXPECT_LE(std::abs(e["y"].get<double>()), 5.0);
  }
}

TEST_F(SimPlayTest, AShotIntoAHoleEndsWithTheHole) {
  const json report = Play(kHoleLevel2, DataDir());
  EXPECT_EQ(report["outcome"], "lose");
  const json& events = report["events"];
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["type"], "hole");
  EXPECT_EQ(Count(events, "hole"), 1);
  EXPECT_NEAR(events.back()["x"].get<double>(), 2.1875, 1e-6);  // the hole's centre
  EXPECT_NEAR(events.back()["y"].get<double>(), 3.75, 1e-6);
  EXPECT_GE(report["bounceRemain"], 0) << "lost by the hole, not by the budget";
}

TEST_F(SimPlayTest, TheSamePlayTwicePrintsTheSameBytes) {
  for (const char* args : {kFlyLevel3, kLoseLevel2}) {
    SimResult a = RunSim(std::string("play ") + args + " --data-dir " + DataDir("a"), false);
    SimResult b = RunSim(std::string("play ") + args + " --data-dir " + DataDir("b"), false);
    EXPECT_EQ(a.status, 0) << a.out;
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out) << args;
  }
}

TEST_F(SimPlayTest, AShotStillFlyingAtTheLimitIsATimeout) {
  const json report = Play(kFlyLevel3, DataDir());
  EXPECT_EQ(report["outcome"], "timeout");
  EXPECT_NEAR(report["gameTime"].get<double>(), 10.0, 0.02);
  // Ten seconds of flight are 500 physics steps of 0.02 s.
  ASSERT_FALSE(report["events"].empty());
  EXPECT_LE(report["events"].back()["step"], 500);
  EXPECT_GE(Count(report["events"], "crystal"), 1) << "the shot meets a crystal on a moving path";
  EXPECT_TRUE(report["analytics"].empty());
}

TEST_F(SimPlayTest, AReplayRepeatsTheRecordedShotStepForStepAndEarnsNothing) {
  const std::string data = DataDir();
  const json win = Play(std::string(kWinLevel1) + " --replay", data);
  ASSERT_TRUE(win.contains("replay")) << win;
  EXPECT_EQ(win["replay"]["outcome"], "win");
  EXPECT_EQ(win["replay"]["events"], win["events"]);
  EXPECT_NEAR(win["replay"]["gameTime"].get<double>(), win["gameTime"].get<double>(), 1.5 / 60);
  EXPECT_NE(Prefs("player", data).find("\"Money\":150"), std::string::npos) << "the replayed win paid nothing";

  // Bricks, obstacles and a loss; and moving paths restored from the snapshot.
  int run = 0;
  for (const char* args : {kLoseLevel2, kLongFlyLevel3}) {
    const json report = Play(std::string(args) + " --replay", DataDir("run" + std::to_string(++run)));
    ASSERT_TRUE(report.contains("replay")) << args << "\n" << report;
    EXPECT_EQ(report["replay"]["outcome"], report["outcome"]) << args;
    EXPECT_EQ(report["replay"]["events"], report["events"]) << args;
  }
}

TEST_F(SimPlayTest, ALossIsRevivedForAWatchedVideoOnly) {
  const std::string args = std::string(kLoseLevel2) + " --revive 0,-3";
  const json plain = Play(kLoseLevel2, DataDir("plain"));
  const json revived = Play(args, DataDir("full"));
  EXPECT_EQ(revived["outcome"], "lose");
  // Three more bounces after the revive, and the fourth loses again.
  EXPECT_EQ(Count(revived["events"], "bounce"), Count(plain["events"], "bounce") + 4);
  EXPECT_EQ(revived["bounceRemain"], -1);
  EXPECT_EQ(Analytics(revived), json::parse(R"(["Level_Lose", "Show_Ads", "Click_Ads", "Level_Lose"])"));
  EXPECT_GE(revived["gameTime"].get<double>(), plain["gameTime"].get<double>());

  // Closed early: no reward, the loss stands.
  const json early = Play(args + " --watch early", DataDir("early"));
  EXPECT_EQ(early["events"], plain["events"]);
  int loses = 0;
  for (const json& name : Analytics(early)) loses += name == "Level_Lose" ? 1 : 0;
  EXPECT_EQ(loses, 1);

  // No video to offer: nothing to watch.
  for (const char* ads : {"none", "fail"}) {
    const json offline = Play(args + " --ads " + ads, DataDir(ads));
    EXPECT_EQ(offline["events"], plain["events"]) << ads;
    EXPECT_EQ(offline["outcome"], "lose");
  }
}

TEST_F(SimPlayTest, ARevivedHoleReportsOnlyTheBouncesThatHappened) {
  // Lost in the hole with five bounces left; the revive's fresh budget of three is no bounce.
  const json report = Play(std::string(kHoleLevel2) + " --revive 0,-3", DataDir());
  const json& events = report["events"];
  std::size_t hole = 0;
  while (hole < events.size() && events[hole]["type"] != "hole") ++hole;
  ASSERT_LT(hole, events.size()) << events;
  int after = 0;
  for (std::size_t i = hole + 1; i < events.size(); ++i) after += events[i]["type"] == "bounce" ? 1 : 0;
  EXPECT_EQ(after, 3 - report["bounceRemain"].get<int>()) << events;
}

TEST_F(SimPlayTest, TheRecordPrintedAfterAReplayIsTheStoredOne) {
  const std::string data = DataDir();
  const json report = Play(std::string(kWinLevel1) + " --replay", data);
  ASSERT_TRUE(report.contains("replay"));
  const std::string stored = Prefs("get-vector3 level-1", data);
  char printed[96];
  std::snprintf(printed, sizeof printed, "%.9g,%.9g,%.9g\n", report["record"][0].get<double>(),
                report["record"][1].get<double>(), report["record"][2].get<double>());
  EXPECT_EQ(stored, printed);
}

TEST_F(SimPlayTest, WithoutADataDirectoryHomeIsLeftAlone) {
  const fs::path home = dir_ / "home";
  fs::create_directories(home);
  const char* keep[] = {"HOME", "XDG_DATA_HOME", "ZORBLUX_DATA_DIR"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(keep[i]);
    had[i] = v != nullptr;
    saved[i] = v != nullptr ? v : "";
    unsetenv(keep[i]);
  }
  setenv("HOME", home.c_str(), 1);
  const SimResult r = RunSim(std::string("play ") + kWinLevel1, false);
  for (int i = 0; i < 3; ++i) {
    if (had[i]) setenv(keep[i], saved[i].c_str(), 1);
    else unsetenv(keep[i]);
  }
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"outcome\":\"win\""), std::string::npos);
  EXPECT_TRUE(fs::is_empty(home)) << "the run wrote under $HOME";
}

TEST_F(SimPlayTest, BadRequestsAreRefused) {
  const struct {
    const char* args;
    int status;
  } cases[] = {
      {"play --level 1", 2},                                     // no release
      {"play --level 1 --file x.json --release 0,0", 2},         // both
      {"play --release 0,0", 2},                                 // neither
      {"play --level 1 --release 0", 2},                         // not a point
      {"play --level 1 --release 0,0 --ads sometimes", 2},
      {"play --level 1 --release 0,0 --watch half", 2},
      {"play --level 1 --release 0,0 --max-seconds -1", 2},
      {"play --level 1 --release 0,0 --colour red", 2},
      {"play --level 999 --release 0,0", 2},                     // no such level: refused
      {"play --file /nonexistent/level5.json --release 0,0", 2},  // a refused file, named by its path
  };
  for (const auto& c : cases) {
    SimResult r = RunSim(std::string(c.args) + " --data-dir " + DataDir());
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find('{'), std::string::npos) << c.args << ": no report";
  }
}

// ---- play --shots FILE: several shots in one process.

std::string WriteShots(const fs::path& dir, const std::vector<std::string>& lines) {
  fs::create_directories(dir);
  const fs::path file = dir / "shots.jsonl";
  std::ofstream out(file);
  for (const std::string& line : lines) out << line << "\n";
  return file.string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each line as a separate run would play it: a fresh store for each without a data directory, one
// store filled in order with one. The values are written in every form a line may use.
TEST_F(SimPlayTest, ShotsFromAFilePrintWhatSeparateRunsPrint) {
  const std::string fixtures = ZORBLUX_TEST_FIXTURES "/play-levels/";
  const struct {
    std::string line, args;
  } shots[] = {
      {"{\"file\": \"" + fixtures + "level1.json\", \"release\": [0, -2], \"seed\": 3}", kWinLevel1},
      {"{\"file\": \"" + fixtures + "level2.json\", \"release\": \"1.2,-2.2\", \"seed\": 0, \"revive\": [0, -3.0],"
       " \"watch\": \"full\"}",
       std::string(kLoseLevel2) + " --revive 0,-3 --watch full"},
      {"  {\"file\": \"" + fixtures + "level3.json\", \"release\": [0.3, -2.5], \"max-seconds\": 30, \"replay\": true,"
       " \"ads\": \"none\", \"replay\": true, \"wait\": 0.25, \"wait-frames\": 2}",
       std::string(kLongFlyLevel3) + " --replay --ads none --wait 0.25 --wait-frames 2"},
      {"{\"file\": \"" + fixtures + "level1.json\", \"release\": [0, -2], \"seed\": 3, \"replay\": false}", kWinLevel1},
  };
  std::vector<std::string> lines;
  for (const auto& shot : shots) lines.push_back(shot.line);
  lines.insert(lines.begin() + 2, "");  // blank lines are skipped
  const std::string file = WriteShots(dir_, lines);

  for (const bool shared : {false, true}) {
    std::string expected;
    const std::string separate = shared ? " --data-dir " + DataDir("separate") : "";
    for (const auto& shot : shots) {
      const SimResult one = RunSim("play " + shot.args + separate, false);
      ASSERT_EQ(one.status, 0) << shot.args;
      expected += one.out;
    }
    const SimResult all = RunSim("play --shots " + file + (shared ? " --data-dir " + DataDir("together") : ""), false);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, expected) << (shared ? "one store" : "a store each");
    // The second win of level 1 earns a bonus only when it has a store of its own.
    const json last = json::parse(Lines(all.out).back(), nullptr, false);
    EXPECT_EQ(last.value("bonus", -1), shared ? 0 : 150);
  }
  // The same lines from stdin.
  const SimResult piped = RunSim("play --shots - < " + file, false);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, RunSim("play --shots " + file, false).out);
}

TEST_F(SimPlayTest, BadShotLinesAreNamedAndTheRunGoesOn) {
  const std::string good = "{\"file\": \"" ZORBLUX_TEST_FIXTURES "/play-levels/level1.json\", \"release\": [0, -2], \"seed\": 3}";
  const struct {
    std::string line;
    const char* error;  // a part of the line's error; empty for a good line
  } cases[] = {
      {good, ""},
      {"{\"level\": 1, \"release\": [0, 0]", "not JSON"},
      {"[1, 2]", "one JSON object"},
      {"{\"level\": 1}", "--release X,Y is required"},
      {"{\"level\": 1, \"release\": [0, 0], \"colour\": \"red\"}", "unknown option \\\"--colour\\\""},
      {"{\"level\": 1, \"release\": [0, 0, 0]}", "\\\"release\\\" needs"},
      {"{\"level\": 1, \"release\": [0, 0], \"ads\": \"sometimes\"}", "--ads is one of"},
      {"{\"level\": 1, \"release\": [0, 0], \"help\": true}", "no option of a shot"},
      {"{\"file\": \"/nonexistent/level5.json\", \"release\": [0, 0]}", "refused"},
      {"{\"level\": 999, \"release\": [0, 0]}", "could not be built"},
      {good, ""},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.line);
  const std::string file = WriteShots(dir_, lines);
  const SimResult r = RunSim("play --shots " + file + " --data-dir " + DataDir(), false);
  EXPECT_EQ(r.status, 2) << "a refused line makes it a usage error";
  const std::vector<std::string> out = Lines(r.out);
  ASSERT_EQ(out.size(), std::size(cases)) << r.out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const json line = json::parse(out[i], nullptr, false);
    ASSERT_TRUE(line.is_object()) << out[i];
    if (*cases[i].error == '\0') {
      EXPECT_EQ(line.value("outcome", ""), "win") << out[i];
      continue;
    }
    EXPECT_EQ(line.value("line", 0u), i + 1) << out[i];
    EXPECT_NE(out[i].find(cases[i].error), std::string::npos) << out[i];
  }
  // Both good lines played in one store: the second win earns no bonus.
  EXPECT_EQ(json::parse(out.back()).value("bonus", -1), 0);

  const SimResult withErrors = RunSim("play --shots " + file + " --data-dir " + DataDir("again"));
  for (int line : {2, 3, 4, 5, 6, 7, 8, 9, 10})
    EXPECT_NE(withErrors.out.find("shots.jsonl line " + std::to_string(line) + ": "), std::string::npos) << line;

  // A shot of a level that does not exist, no file, a special file, or options beside --shots: refused.
  const std::string unplayable = WriteShots(dir_ / "unplayable", {"{\"level\": 999, \"release\": [0, 0]}"});
  EXPECT_EQ(RunSim("play --shots " + unplayable).status, 2);
  EXPECT_EQ(RunSim("play --shots " + (dir_ / "none.jsonl").string()).status, 2);
  EXPECT_EQ(RunSim("play --shots /dev/zero").status, 2);
  const SimResult mixed = RunSim("play --shots " + file + " --level 1");
  EXPECT_EQ(mixed.status, 2);
  EXPECT_EQ(mixed.out.find('{'), std::string::npos) << mixed.out;
}

}  // namespace
