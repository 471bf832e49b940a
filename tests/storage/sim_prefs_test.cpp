// The zorblux-sim prefs subcommand, run as a separate process on a scratch data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "storage/storage_test_support.h"

namespace {

// What one run of the subcommand left behind. A real exit status is 0 to 255, so a code of -1
// means the run gave none: popen failed, or the shell did not exit normally.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

class SimPrefsTest : public ::testing::Test {
 protected:
  // The shell splits args, which go in unquoted: 'two words' stays one argument and an empty
  // string adds none. The data directory is a subpath of the scratch directory, which keeps
  // stderr.txt out of it and lets a test put something else in its place.
  Result Run(const std::string& args) {
    const std::string errFile = dir_.File("stderr.txt");
    const std::string command = std::string("ZORBLUX_ASSETS='") + ZORBLUX_SOURCE_ASSETS + "' '" + ZORBLUX_SIM_PATH +
                                "' prefs --data-dir '" + dir_.Path() + "/data' " + args + " 2>'" + errFile + "'";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    // The loop above reads to end of file first, since a child blocked on a full pipe would never
    // exit. Only after this wait is the stderr file complete.
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = storage_test::ReadFile(errFile);
    return r;
  }
  storage_test::TempDir dir_;
};

TEST_F(SimPrefsTest, EveryOperationAnswersOnOneLine) {
  // The order matters: every step is a new process on the same store, so a get after a set shows
  // the value outlived its writer. The 4 from total-stars is the first components of level-1 and
  // level-2, 3 + 1. PlayerData is absent until the player step.
  const struct {
    const char* args;
    const char* out;
    int code;
  } steps[] = {
      {"get-int max-level", "0\n", 0},
      {"get-int max-chapter 1", "1\n", 0},
      {"get-vector3 level-5 0,9999,0", "0,9999,0\n", 0},
      {"has PlayerData", "false\n", 0},
      {"keys", "\n", 0},
      {"set-int max-level 3", "true\n", 0},
      {"get-int max-level", "3\n", 0},
      {"keys", "|max-level\n", 0},
      {"set-vector3 level-1 3,10.5,0", "true\n", 0},
      {"set-vector3 level-2 1,40,0", "true\n", 0},
      {"get-vector3 level-1", "3,10.5,0\n", 0},
      {"get-vector2 level-2 0,9999", "1,40\n", 0},
      {"get-vector3 level-2 0,0.1,0", "1,40,0\n", 0},
      {"get-vector3 level-9 0,0.1,0", "0,0.100000001,0\n", 0},
      {"total-stars", "4\n", 0},
      {"set-bool Music false", "true\n", 0},
      {"get-bool Music true", "false\n", 0},
      {"get-bool Other", "false\n", 0},
      {"set-string note 'two words'", "true\n", 0},
      {"get-string note", "two words\n", 0},
      {"get-string missing fallback", "fallback\n", 0},
      {"player", "{\"Money\":0,\"listSkinUnlocked\":[],\"currentSkin\":null}\n", 0},
      {"has PlayerData", "true\n", 0},
      {"delete note", "true\n", 0},
      {"has note", "false\n", 0},
      {"keys", "|max-level|level-1|level-2|Music|PlayerData\n", 0},
  };
  for (const auto& s : steps) {
    const Result r = Run(s.args);
    EXPECT_EQ(r.out, s.out) << s.args << "\nstderr: " << r.err;
    EXPECT_EQ(r.code, s.code) << s.args;
  }
}

TEST_F(SimPrefsTest, LogLinesGoToStderrAndBadArgumentsAreRefused) {
  // Stores plain text under a key that is then read as a vector, so the read falls back to 0,0,0.
  Result r = Run("set-string level-3 AAAA");
  ASSERT_EQ(r.code, 0);
  r = Run("get-vector3 level-3");
  EXPECT_EQ(r.out, "0,0,0\n");
  EXPECT_NE(r.err.find("Corrupt preference file for level-3"), std::string::npos) << r.err;

  // 2147483648 is one more than a 32-bit signed int holds; the vector cases have one component too
  // few or too many.
  for (const char* bad : {"", "set-int k 2147483648", "set-int k x", "set-bool k yes", "set-vector3 k 1,2",
                          "get-vector2 k 1,2,3", "frobnicate k", "has", "keys extra"}) {
    r = Run(bad);
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
  }
}

// A store that cannot be kept (here the data directory is a regular file) must not answer "true": the
// directory given is refused (exit 2) by its name.
TEST_F(SimPrefsTest, AStoreThatCannotBeSavedFailsEveryOperation) {
  storage_test::WriteFile(dir_.File("data"), "not a directory");
  // Reads are included because a default answer such as 0 would look like an empty store.
  for (const char* args : {"set-int max-level 3", "get-int max-level", "keys"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find("zorblux-sim prefs: the data directory " + dir_.File("data")), std::string::npos) << r.err;
  }
}

}  // namespace
