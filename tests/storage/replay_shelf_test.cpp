// A best run cut short while it is written (the game killed, the disk's quota reached) leaves its
// temporary file beside the replays; the game's next start removes it, and nothing else.
#include "storage/replay_shelf.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/store/app_paths.h"
#include "storage/storage_test_support.h"

namespace {

namespace fs = std::filesystem;

ReplayFile Replay(float time) {
  ReplayFile r;
  r.game = "0.1.0";
  r.level = 3;
  r.levelSha256 = std::string(64, 'b');
  r.seed = 9;
  r.launches = {{{120.0f, 400.0f}, 0}};
  r.claim = {ReplayFile::Outcome::Win, time, 3};
  return r;
}

// The folder's temporary files of the game's naming (".level-...").
std::vector<std::string> Temps(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".level-") && fs::is_regular_file(e.symlink_status())) names.push_back(name);
  }
  return names;
}

TEST(ReplayShelfTest, TheNextStartRemovesWhatAWriteCutShortLeftAndNothingElse) {
  storage_test::TempDir data;
  const std::string before = AppPaths::DataDir();
  AppPaths::SetDataDir(data.Path());
  const std::string folder = ReplayShelf::Folder();
  std::string error;
  ASSERT_TRUE(ReplayShelf::KeepBest(Replay(4.5f), error)) << error;

  // The new record's write is cut short: past a file-size limit the kernel ends the writer (SIGXFSZ).
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const rlimit small{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string e;
    ReplayShelf::KeepBest(Replay(2.25f), e);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "raw status " << status;
  ASSERT_EQ(Temps(folder).size(), 1u) << "the cut write leaves its temporary file";

  // What is not the game's own, or not a file, or not in its folder, stays.
  const std::string ours = Temps(folder).front();
  const std::vector<std::string> others = {folder + "/notes.txt", folder + "/.level-3-best.zorblux-replay.keep",
                                           folder + "/.level-3-best.zorblux-replay",
                                           folder + "/.mine.zorblux-replay.Ab12Cd",  // a replay the player named
                                           data.File(ours)};
  const std::string packTemp = folder + "/.pack-bonus-level-2-best.zorblux-replay.Xy12Ab";  // ours too
  std::ofstream(packTemp) << "cut";
  for (const std::string& path : others) std::ofstream(path) << "mine";
  fs::create_directory(folder + "/.level-4-best.zorblux-replay.Dir123");
  fs::create_symlink(folder + "/notes.txt", folder + "/.level-5-best.zorblux-replay.Lnk123");
  const std::string kept = ReplayShelf::Keep(Replay(5.0f), 0, error).value_or("");
  ASSERT_FALSE(kept.empty()) << error;

  // The game's start on this data directory (installing a pack that is not there: it stops at once).
  const e2e::Output game = e2e::Run({ZORBLUX_GAME_PATH, "--data-dir", data.Path(), "--install-pack",
                                     data.File("no-such-pack")},
                                    e2e::Environment({"SDL_VIDEODRIVER=offscreen"}), 60.0);
  EXPECT_EQ(game.status, 1) << game.out;
  for (const std::string& temp : {folder + "/" + ours, packTemp})
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp))) << temp << ": a cut write's temporary file is gone";
  const std::string log = storage_test::ReadFile(data.File("zorblux.log"));
  EXPECT_NE(log.find(ours), std::string::npos) << "the removal is logged, naming the file:\n" << log;
  for (const std::string& path : others) EXPECT_EQ(storage_test::ReadFile(path), "mine") << path;
  EXPECT_TRUE(fs::is_directory(folder + "/.level-4-best.zorblux-replay.Dir123"));
  EXPECT_TRUE(fs::is_symlink(folder + "/.level-5-best.zorblux-replay.Lnk123"));
  EXPECT_TRUE(fs::exists(kept));
  const std::optional<ReplayFile> best = ReplayFile::Read(ReplayShelf::BestPath(3), error);
  ASSERT_TRUE(best) << error;
  EXPECT_EQ(best->claim.time, 4.5f) << "the record before the cut write is the one kept";
  AppPaths::SetDataDir(before);
}

}  // namespace
