// The game's own SAVE REPLAY button and its best-run keeping, in a game scene played headless: the
// file each writes plays again to the attempt's outcome, time and stars, on a moving level pressed
// late, after a revive, and after a loss; a replayed attempt keeps no best run.
#include "screens/replay_keeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "input/input_controller.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "playfield/ball_controller.h"
#include "round/game_value.h"
#include "scenes/game_scene.h"
#include "scenes/game_setup.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "services/service_start_up.h"
#include "platform/store/prefs_store.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "platform/store/app_paths.h"
#include "screens/btn_save_replay.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "sim/replay_verify.h"
#include "storage/replay_shelf.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Case {
  const char* name;
  int level;
  Vec2 release;
  int waitFrames;
  std::optional<Vec2> revive;
  bool best;  // a win, so a new record in a fresh store
};

// Level 18's paths move: its stored win is pressed 62 frames after the arming.
const Case kCases[] = {
    {"moving, pressed late", 18, {-0.0254999995f, 2.72849989f}, 62, std::nullopt, true},
    {"revived", 2, {0.0f, 4.0f}, 0, Vec2{2.71574998f, 0.114749998f}, true},
    {"lost", 2, {0.0f, -2.5f}, 9, std::nullopt, false},
};

class ReplayKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / "replay_keeper";
    fs::remove_all(dir_);
    AppPaths::SetDataDir(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReplayKeeperTest, SavedAndBestReplaysReproduceTheAttempt) {
  for (const Case& c : kCases) {
    fs::remove_all(dir_);
    std::string saved;
    HeadlessPlay::Result run;
    {
      const MemoryServices services;
      HeadlessPlay::Options options;
      options.level = c.level;
      options.release = c.release;
      options.waitFrames = c.waitFrames;
      options.revive = c.revive;
      // The player's own store keeps records (and so best runs), in the run's world.
      options.onWorld = [this](World&) { EXPECT_TRUE(PlayerPrefsX::OpenStore(dir_.string())); };
      // Pressed as a player would once the result screen is up.
      options.linger = [&saved](World& world) {
        if (BtnSaveReplay* button = world.FindObjectOfType<BtnSaveReplay>()) saved = button->Save();
        return false;
      };
      run = HeadlessPlay::Run(options);
    }
    ASSERT_TRUE(run.ok) << c.name;
    ASSERT_FALSE(saved.empty()) << c.name;
    EXPECT_EQ(fs::path(saved).parent_path(), fs::path(ReplayShelf::Folder())) << c.name;
    const ReplayVerify::Verdict v = ReplayVerify::Verify(Bytes(saved), {});
    EXPECT_TRUE(v.match()) << c.name << ": " << v.detail;
    ASSERT_TRUE(v.replay) << c.name;
    EXPECT_EQ(v.replay->launches.front().frame, c.waitFrames) << c.name;
    EXPECT_EQ(v.replay->launches.size(), c.revive ? 2u : 1u) << c.name;
    EXPECT_EQ(v.replay->claim.time, run.attempt.gameTime) << c.name;

    EXPECT_EQ(ReplayShelf::HasBest(c.level), c.best) << c.name;
    if (c.best) {
      EXPECT_EQ(Bytes(ReplayShelf::BestPath(c.level)), Bytes(saved)) << c.name;
    }
  }
}

TEST_F(ReplayKeeperTest, KeptNamesNeverOverwriteAndTheBestIsOneFileALevel) {
  ReplayFile replay;
  replay.game = "0.1.0";
  replay.level = 7;
  replay.levelSha256 = std::string(64, 'b');
  replay.launches = {{{10.0f, 20.0f}, 0}};
  replay.claim = {ReplayFile::Outcome::Win, 1.0f, 3};
  std::string error;
  const std::time_t when = 1'800'000'000;
  const auto first = ReplayShelf::Keep(replay, when, error);
  const auto second = ReplayShelf::Keep(replay, when, error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_NE(*first, *second);
  EXPECT_EQ(fs::path(*first).filename().string(), ReplayShelf::FileName(7, when));
  EXPECT_EQ(fs::path(*first).filename().string().rfind("level-7-", 0), 0u);
  ASSERT_TRUE(ReplayShelf::KeepBest(replay, error)) << error;
  replay.claim.time = 0.5f;
  ASSERT_TRUE(ReplayShelf::KeepBest(replay, error)) << error;
  const auto best = ReplayFile::Read(ReplayShelf::BestPath(7), error);
  ASSERT_TRUE(best) << error;
  EXPECT_EQ(best->claim.time, 0.5f);
}

}  // namespace

namespace {

// A window's frames: a screen of another size than the default window's, and frames that last what
// the wall clock says (here a jittery 52 to 90 per second), with the player's press, drag and release.
class JitteryWindow : public Backend {
 public:
  JitteryWindow() : inner_(720, 1280) {}
  double NextFrame(int fps) override {
    inner_.NextFrame(fps);
    static constexpr double kFrames[] = {1.0 / 60, 1.0 / 75, 1.0 / 90, 1.0 / 65, 1.0 / 52, 1.0 / 80};
    return kFrames[n_++ % 6];
  }
  void PumpEvents(World& world) override { inner_.PumpEvents(world); }
  void Present(World& world) override { inner_.Present(world); }
  bool OpenURL(const std::string& url) override { return inner_.OpenURL(url); }
  void Queue(InputEventType type, Vec2 screen) {
    InputEvent e;
    e.type = type;
    e.screen = screen;
    inner_.Queue(e);
  }

 private:
  HeadlessBackend inner_;
  int n_ = 0;
};

TEST_F(ReplayKeeperTest, AShotMadeInAWindowOnItsOwnClockReplaysExactly) {
  // Level 18's paths move; the player waits, presses beside the ball, drags over several frames and
  // releases, in a 720x1280 window whose frames are never 1/60 s.
  std::string saved;
  {
    const MemoryServices services;
    World world;
    RegisterGameComponents();
    RegisterGameScenes(world);
    GameObject* objects = world.CreateGameObject("Services");
    world.DontDestroyOnLoad(objects);
    objects->AddComponent<DataManager>();
    objects->AddComponent<FireBaseManager>();
    objects->AddComponent<AdManager>();
    objects->AddComponent<RankingManager>();
    StartUpServices();
    GameValue::Current().LevelOrder = 18;
    JitteryWindow window;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    auto armed = [&] {
      const InputController* input = world.FindObjectOfType<InputController>();
      return GameController::HasInstance() && GameController::Instance()->CurrentState() == GameState::Begin &&
             input != nullptr && input->launch == InputState::Enable;
    };
    for (int i = 0; i < 600 && !armed(); ++i) RunFrames(world, window, 1);
    ASSERT_TRUE(armed());
    // Its shot straight up is made 48 frames after the arming, where a frame more or less of the
    // paths' motion changes how it ends (47, 48 and 49 end three ways).
    RunFrames(world, window, 44);
    const Camera* camera = Camera::Main();
    const Vec2 ball = camera->WorldToScreenPoint(GameValue::Current().Ball->gameObject()->Position().xy());
    window.Queue(InputEventType::PointerDown, ball + Vec2{13, 7});  // a press beside the ball
    RunFrames(world, window, 1);
    for (int i = 1; i <= 5; ++i) {
      window.Queue(InputEventType::PointerMove, ball + Vec2{-3.0f * i, -61.3f * i});
      RunFrames(world, window, 1);
    }
    window.Queue(InputEventType::PointerUp, camera->WorldToScreenPoint({-0.0254999995f, 2.72849989f}));
    RunFrames(world, window, 1);
    for (int i = 0; i < 3000; ++i) {
      const GameState phase = GameController::Instance()->CurrentState();
      if (phase == GameState::Win || phase == GameState::Lose) break;
      RunFrames(world, window, 1);
    }
    RunFrames(world, window, 400);  // the result screen and its buttons
    BtnSaveReplay* button = world.FindObjectOfType<BtnSaveReplay>();
    ASSERT_NE(button, nullptr);
    saved = button->Save();
  }
  ASSERT_FALSE(saved.empty());
  const ReplayVerify::Verdict v = ReplayVerify::Verify(Bytes(saved), {});
  EXPECT_TRUE(v.match()) << v.detail << "\n" << Bytes(saved);
  ASSERT_TRUE(v.replay);
  EXPECT_EQ(v.replay->launches.front().frame, 48);
}

}  // namespace
