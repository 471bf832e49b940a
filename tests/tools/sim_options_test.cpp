// The zorblux-sim command line: every malformed, out-of-range or unknown argument is a usage error
// with status 2 and exactly one line, whichever subcommand reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "sim_runner.h"

namespace {

// Runs the command line tool through RunSim and judges it by what a caller sees: the exit status
// and the printed text. The tables are split by the status they expect: 2 for a refused argument
// or level file, 0 for values on their bounds, 1 for a well-formed request that cannot be met. The
// tests share one scratch directory that is not emptied between them, so no case may count on a
// fresh store.
const std::string kLevel1 = std::string(ZORBLUX_SOURCE_ASSETS) + "/Levels/level1.json";

// Creating a directory that already exists is no error, so each test can call this again. The path
// is pasted into command lines without quotes and must hold no spaces.
std::string ScratchDir() {
  const std::string dir = ::testing::TempDir() + "/sim_options";
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(SimOptionsTest, EveryBadCommandLineExitsTwoWithOneLine) {
  const std::string data = " --data-dir " + ScratchDir();
  // A shell splits these strings: the quotes in ' 5' keep the leading blank in the value, and
  // $(printf ...) yields a real newline. 1e39 is beyond float's range, and 1e-320 is a denormal
  // even as a double.
  const std::string bad[] = {
      "nosuch",
      "run --frames 99999999999999999999" + data,  // ERANGE, not LLONG_MAX frames
      "run --frames -1" + data,
      "run --frames 1000001" + data,
      "run --frames 1.5" + data,
      "run --frames ' 5'" + data,
      "run --frames" + data,
      "run --scene --frames 3" + data,
      "run --frames 3 --frames 4" + data,
      "run --seed abc" + data,
      "run --seed -1" + data,
      "run --bogus" + data,
      "run stray" + data,
      "model",
      "model " + kLevel1 + " " + kLevel1,
      "model --steps 3 " + kLevel1,
      "build",
      "build " + kLevel1 + " --steps 99999999999999999999",
      "build " + kLevel1 + " --steps 9e18",
      "build " + kLevel1 + " --steps",
      "build " + kLevel1 + " --step 3",
      "share --stars 1 --time -1 --level 1",
      "share --stars 1 --time 1 --level 0",
      "share --stars 4 --time 1 --level 1",
      "share --stars 1 --time 1e39 --level 1",
      "share --stars 1 --time 1e-320 --level 1",
      "share --stars 1 --time inf --level 1",
      "share --stars 1 --level 1",
      "share --stars 1 --time 1 --level 1 --colour red",
      "prefs" + data,
      "prefs --data-dir",
      "prefs" + data + " set-int k 99999999999",
      "prefs" + data + " set-string",
      "prefs" + data + " frob \"$(printf 'a\\nb')\"",  // a newline in an echoed value stays inside the line
      "play --level 1 --release 0,-2 --wait 1e30" + data,   // a synopsis of several lines is shown on one
      "play --level 1 --release 0,nan" + data,
      "play --level 1" + data,
  };
  for (const std::string& args : bad) {
    SCOPED_TRACE(args);
    const SimResult r = RunSim(args);
    EXPECT_EQ(r.status, 2) << r.out;
    // Counting newlines catches silence (0) as well as a message broken in two by an echoed value.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}

TEST(SimOptionsTest, BoundsAreInclusiveAndOptionsGoInAnyOrder) {
  const std::string data = " --data-dir " + ScratchDir();
  // 9223372036854775807 is 2^63 - 1, the largest signed 64-bit value. Stars 3 and level 1 pass
  // here while stars 4 and level 0 are refused above, which pins those bounds from both sides.
  const std::string good[] = {
      "run --frames 0 --scene Start" + data,
      "run --seed 9223372036854775807 --frames 1" + data,
      "share --level 1000000 --time 86400 --stars 3",
      "share --time 0 --stars 0 --level 1",
      "build --steps 0 " + kLevel1,
  };
  for (const std::string& args : good) {
    const SimResult r = RunSim(args, false);
    EXPECT_EQ(r.status, 0) << args;
  }
}

// Well-formed command lines that cannot be carried out fail too, with status 1.
TEST(SimOptionsTest, WhatCannotBeDoneExitsOne) {
  const std::string data = " --data-dir " + ScratchDir();
  for (const std::string& args : {"run --scene Nowhere --frames 1" + data, "layout --scene Game --level 500" + data}) {
    const SimResult r = RunSim(args);
    EXPECT_EQ(r.status, 1) << args << "\n" << r.out;
  }
}

TEST(SimOptionsTest, LevelFilesAreReadBoundedAndRefusedByTheirPath) {
  const std::string dir = ScratchDir();
  const std::string broken = std::string(ZORBLUX_TEST_FIXTURES) + "/levels/broken-bad-integer.json";
  // Each command ends in --file, so the path appended in the loop becomes that option's value.
  const std::string commands[] = {"play --number 1 --release 0,-2 --data-dir " + dir + " --file",
                                  "render --number 1 --out " + dir + "/x.png --file", "solve --number 1 --file"};
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const SimResult r = RunSim(command + " " + broken);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("Level \"" + broken + "\" refused: "), std::string::npos) << r.out;
  }
  for (const char* command : {"model", "build"}) {
    // /dev/zero never ends, so a reader without a size limit would not return; a directory exists
    // but has no text to read.
    for (const std::string& file : {std::string("/dev/zero"), dir}) {
      SCOPED_TRACE(std::string(command) + " " + file);
      const SimResult r = RunSim(std::string(command) + " " + file);
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.out.find("Level \"" + file + "\" refused: document: "), std::string::npos) << r.out;
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
  }
}

}  // namespace
