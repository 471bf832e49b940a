// The command lines the game and the tool refuse: exit 2 and one line naming what was wrong, never a
// run on a store that keeps nothing, a special file read for ever, or raw bytes echoed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/store/data_dir_lock.h"
#include "sim_runner.h"
#include "storage/storage_test_support.h"

namespace {

// Runs the game binary with `args`; it must stop before it opens a window.
SimResult RunGame(const std::string& args) {
  const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ") + ZORBLUX_GAME_PATH + " " + args + " 2>&1";
  SimResult r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(CommandLineTest, RefusedCommandLinesExit2AndSayWhy) {
  storage_test::TempDir dir;
  const std::string level1 = std::string(ZORBLUX_SOURCE_ASSETS) + "/Levels/level1.json";
  const std::string unbuildable = std::string(ZORBLUX_TEST_FIXTURES) + "/loader/unknown-template.json";
  struct Case {
    bool game;  // the game binary, else zorblux-sim
    std::string args;
    std::string says;  // a fragment of the output
  };
  const Case cases[] = {
      // Special files are refused for every file option.
      {false, "play --shots /dev/zero", "\"/dev/zero\" is refused: not a regular file"},
      {false, "check --file " + level1 + " --solutions /dev/zero", "\"/dev/zero\" refused: not a regular file"},
      {false, "check --file /dev/zero --number 1", "not a regular file"},
      {false, "check --levels /dev/zero", "is not a directory"},
      {false, "play --file /dev/zero --number 1 --release 0,4", "not a regular file"},
      {false, "solve --file /dev/zero --number 1", "not a regular file"},
      {false, "model /dev/zero", "not a regular file"},
      // A file the model reads but the level cannot be built from is named, not "Levels/level1".
      {false, "play --file " + unbuildable + " --number 1 --release 0,4", "unknown-template.json\" refused"},
      {false, "play --level 73 --release 0,4", "no level 73"},
      {false, "run --scene Menu --frames +5", "--frames needs a whole number"},
      {false, "play --level 1 --release 0,4 --data-dir /proc/self/nope", "the data directory /proc/self/nope"},
      {false, "prefs --data-dir /proc/self/nope get-int max-level", "the data directory /proc/self/nope"},
      {false, "play --level \"$(printf '\\377')\" --release 0,4", "\"\\xff\""},
      {true, "--level 1 --level 2", "--level is given twice"},
      {true, "--data-dir " + dir.Path() + " --data-dir " + dir.Path(), "--data-dir is given twice"},
      {true, "--fullscreen --fullscreen", "--fullscreen is given twice"},
      {true, "--level 0x3", "no such level"},
      {true, "--data-dir /proc/self/nope", "the data directory /proc/self/nope cannot hold the save"},
      {true, "\"--frobnicate$(printf '\\376')\"", "unknown option \"--frobnicate\\xfe\" (try --help)"},
      {true, "--data-dir", "--data-dir needs DIR"},
      {true, "--level --fullscreen", "--level needs N"},
      {true, "stray", "unexpected argument \"stray\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const SimResult r = c.game ? RunGame(c.args) : RunSim(c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    for (char ch : r.out) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "raw bytes echoed: " << r.out;
  }
}

// --help and --version answer at once, whatever follows them, and the help lists every option.
TEST(CommandLineTest, TheGameAnswersHelpAndVersionAtOnce) {
  const SimResult help = RunGame("--help --frobnicate");
  EXPECT_EQ(help.status, 0) << help.out;
  EXPECT_EQ(help.out.rfind("Usage: zorblux [options]\n", 0), 0u) << help.out;
  for (const char* line : {"  --data-dir DIR   keep the save, log and screenshots in DIR (also ZORBLUX_DATA_DIR)\n",
                           "  --fullscreen     start in fullscreen (F11 toggles)\n",
                           "  --level N        open the game screen directly on level N\n",
                           "  --install-pack PATH install the level pack PATH",
                           "  --help           this text\n  --version        the version\n"})
    EXPECT_NE(help.out.find(line), std::string::npos) << line << "\n" << help.out;
  const SimResult version = RunGame("--version --frobnicate");
  EXPECT_EQ(version.status, 0) << version.out;
  EXPECT_EQ(version.out.rfind("zorblux ", 0), 0u) << version.out;
}

// One writer per data directory: while one holds it, every writer command and the game stop, naming
// the holder; the save is untouched.
TEST(CommandLineTest, ASecondWriterOnADataDirectoryStopsAndNamesTheHolder) {
  storage_test::TempDir dir;
  std::string problem;
  std::unique_ptr<DataDirLock> held = DataDirLock::Take(dir.Path(), "zorblux", problem);
  ASSERT_NE(held, nullptr) << problem;
  const std::string data = " --data-dir " + dir.Path();
  for (const std::string& args : {"prefs" + data + " set-int max-level 9", "play --level 1 --release 0,4" + data,
                                  "run --scene Menu --frames 1" + data}) {
    SCOPED_TRACE(args);
    const SimResult r = RunSim(args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("is in use by zorblux, process "), std::string::npos) << r.out;
  }
  const SimResult game = RunGame(data);
  EXPECT_EQ(game.status, 1) << game.out;
  EXPECT_NE(game.out.find("is in use by zorblux, process "), std::string::npos) << game.out;
  EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.sqlite3"))) << "nothing was opened or written";
  held.reset();
  EXPECT_EQ(RunSim("prefs" + data + " set-int max-level 9").status, 0) << "free again once the holder ends";
}

}  // namespace
