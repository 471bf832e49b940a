// Watching a replay file: it plays as verify plays it under a REPLAY banner and ends on a panel with
// the claimed and the played result; a damaged file or one made on another version of the level shows
// one line on the screen and one in the log instead; the player's store is left as it was.
#include "sim/replay_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/store/app_paths.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/text.h"
#include "sim/headless_play.h"
#include "sim/recorded_attempt.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

namespace {

namespace fs = std::filesystem;

const std::string kLevels = std::string(ZORBLUX_TEST_FIXTURES) + "/play-levels";
const std::string kLevel2 = kLevels + "/level2.json";

using recorded_attempt::FileBytes;

// What a viewer saw: every text on the screen over the frames, the banner's frames, and the last picture.
struct Seen {
  int frames = 0;
  int bannerFrames = 0;
  int endFrames = 0;  // of the end panel or the refusal line
  std::vector<std::string> texts;
  bool Shows(const std::string& text) const {
    for (const std::string& t : texts)
      if (t == text) return true;
    return false;
  }
};

class ReplayWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("replay_watch_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A revived win on level 2, kept as a file.
  std::string Keep() {
    HeadlessPlay::Options options;
    options.level = 2;
    options.release = {2.0f, -2.0f};
    options.revive = Vec2{0.25f, 2.0f};
    const std::string path = (dir_ / "revived.zorblux-replay").string();
    std::string error;
    EXPECT_TRUE(recorded_attempt::Keep(options, kLevel2, path, error)) << error;
    return path;
  }

  // A viewer that draws into a picture of its own and reads the screen's texts; it goes on from the
  // end panel or the refusal line once it has been drawn.
  ReplayWatch::Viewer Viewer(Seen& seen) {
    ReplayWatch::Viewer v;
    v.attach = [this](World& world) { world.System<Renderer>().SetTarget(surface_.Renderer()); };
    v.show = [&seen](World& world) {
      ++seen.frames;
      bool banner = false, panel = false;
      std::vector<Text*> texts;
      if (GameObject* canvas = world.Find("Canvas")) {
        canvas->GetComponentsInChildren<Text>(texts);
        banner = canvas->FindChild("ReplayBanner") != nullptr;
        panel = canvas->FindChild("ReplayEnd") != nullptr || canvas->FindChild("ReplayRefused") != nullptr;
      }
      seen.bannerFrames += banner ? 1 : 0;
      for (const Text* t : texts)
        if (!seen.Shows(t->text)) seen.texts.push_back(t->text);
      seen.endFrames += panel ? 1 : 0;
      return seen.endFrames >= 2 ? ReplayWatch::Input::Skip : ReplayWatch::Input::None;
    };
    return v;
  }

  fs::path dir_;
  RenderSurface surface_{180, 320};
};

TEST_F(ReplayWatchTest, ARevivedWinPlaysUnderTheBannerAndEndsOnClaimAndPlay) {
  const std::string path = Keep();
  Seen seen;
  const ReplayWatch::Ending end = ReplayWatch::Watch(path, {"", kLevel2}, Viewer(seen));
  EXPECT_TRUE(end.verdict.match()) << end.verdict.detail;
  EXPECT_TRUE(end.line.empty());
  EXPECT_FALSE(end.quit);
  // Both flights are shown under the banner.
  EXPECT_GT(seen.bannerFrames, static_cast<int>(end.verdict.replay->claim.time * 60.0f));
  EXPECT_TRUE(seen.Shows("REPLAY"));
  EXPECT_TRUE(seen.Shows("REPLAY OF LEVEL 2"));
  EXPECT_TRUE(seen.Shows("Claimed: won, 2 stars, 5.06 s")) << ::testing::PrintToString(seen.texts);
  EXPECT_TRUE(seen.Shows("Played: won, 2 stars, 5.06 s"));
  EXPECT_TRUE(seen.Shows("It did what it claims."));
}

TEST_F(ReplayWatchTest, AnotherLevelOrADamagedFileShowsOneLineAndLogsIt) {
  const std::string path = Keep();
  const std::string changed = (dir_ / "level2.json").string();
  std::ofstream(changed, std::ios::binary) << FileBytes(kLevel2) << ' ';
  const std::string damaged = (dir_ / "damaged.zorblux-replay").string();
  std::ofstream(damaged) << FileBytes(path).substr(0, 50);
  struct Case {
    std::string file, level, line;
  };
  const Case cases[] = {
      {path, changed, "It was made on another version of level 2."},
      {damaged, kLevel2, "The file is damaged or is not a replay."},
      {(dir_ / "none.zorblux-replay").string(), kLevel2, "The file is damaged or is not a replay."},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Seen seen;
    const ReplayWatch::Ending end = ReplayWatch::Watch(c.file, {"", c.level}, Viewer(seen));
    EXPECT_FALSE(end.verdict.match());
    EXPECT_EQ(end.line, c.line);
    EXPECT_TRUE(seen.Shows(c.line)) << ::testing::PrintToString(seen.texts);
    EXPECT_EQ(seen.bannerFrames, 0);  // nothing was played
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains(c.file));
  }
}

TEST_F(ReplayWatchTest, WatchingLeavesThePlayersStoreAsItWas) {
  const std::string path = Keep();
  const std::string data = (dir_ / "data").string();
  fs::create_directories(data);
  PlayerPrefsX::Reset();
  PlayerPrefsX::UseStore(PrefsStore::Open(data));
  PlayerPrefsX::SetInt(store_keys::kMaxLevel, 1);
  PlayerPrefsX::UseStore(nullptr);  // closed: the file is whole on the disk
  PlayerPrefsX::Reset();
  std::vector<std::pair<std::string, std::string>> before;
  for (const auto& f : fs::directory_iterator(data)) before.emplace_back(f.path().string(), FileBytes(f.path().string()));

  PlayerPrefsX::UseStore(PrefsStore::Open(data));  // the player's store is open while watching
  const std::string dataDir = AppPaths::DataDir();
  AppPaths::SetDataDir(data);  // and the data directory is the player's: no best run may land there
  Seen seen;
  EXPECT_TRUE(ReplayWatch::Watch(path, {"", kLevel2}, Viewer(seen)).verdict.match());
  AppPaths::SetDataDir(dataDir);
  PlayerPrefsX::UseStore(nullptr);
  PlayerPrefsX::Reset();

  std::vector<std::pair<std::string, std::string>> after;
  for (const auto& f : fs::directory_iterator(data)) after.emplace_back(f.path().string(), FileBytes(f.path().string()));
  EXPECT_EQ(after, before);
}

}  // namespace
