/*
 * Steps a GameController through its phases (loading, waiting, running, won, lost) in a World held
 * in memory, and checks pause, replay and repeatability on the way. GameScene wires the camera,
 * label, bar, walls and controller, then a test advances it by fixed frames or calls the
 * controller directly. The round's values live in GameValue::Current() and GameSession::Current(),
 * which outlast a scene: the constructor resets some of them, and isRestart is set after it but
 * before the first frame, because the controller reads it when it starts.
 */
#include "play/game_controller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "round/game_session.h"
#include "scenes/game_setup.h"
#include "levels/level_data.h"
#include "levels/model_level.h"
#include "paths/waypoint.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/base/random.h"
#include "platform/ui/slider.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "platform/tween/tweener.h"
#include "platform/core/world.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/crystal.h"
#include "playfield/effect_controller.h"
#include "playfield/wall.h"
#include "screens/level_loading.h"
#include "screens/round_hud.h"

namespace {

constexpr int kLevel = 9200;  // no asset has this number: the model in memory is used
// Shorter than the physics step of 0.02 s set in GameScene, so a single frame may pass without a
// physics step. Tests that need the ball to move run at least two frames.
constexpr double kFrame = 1.0 / 60;

ObjectData Object(const char* type, Vec2 at, Vec2 size, int path = 0) {
  ObjectData o;
  o.objectType = type;
  o.position = at;
  o.size = size;
  o.waypointIndex = path;
  return o;
}

/// A small level: the ball low in the arena, two obstacles, crystals, a hole, optionally a path.
std::shared_ptr<LevelData> SmallLevel(int maxBounce, int minCrystal, bool withPath = false) {
  // Built in a fixed order that the tests rely on: Entities holds the two obstacles at 0 and 1,
  // the crystals at 2 and 3 and the hole at 4. The ball is kept apart, so the count is 5.
  auto level = std::make_shared<LevelData>();
  level->levelOrder = kLevel;
  level->maxBounce = maxBounce;
  level->minCrystal = minCrystal;
  level->milestones = {5, 10};
  level->ballData = Object("ball", {0, -4}, {0.5f, 0.5f});
  LayerData obstacles{"obstacle-square", {Object("obstacle-square", {-1.5f, 1}, {1, 1}, 1),
                                          Object("obstacle-square", {1.5f, 2.5f}, {1, 0.5f})}};
  LayerData crystals{"crystal", {Object("crystal", {0, 0}, {0.6f, 0.6f}), Object("crystal", {2, -2}, {0.6f, 0.6f})}};
  LayerData holes{"hole", {Object("hole", {-2.2f, 4.4f}, {0.6f, 0.6f})}};
  level->layers = {obstacles, crystals, holes};
  // Without this the level has no waypoints at all, although the first obstacle carries path
  // number 1 in both forms of the level.
  if (withPath) level->waypoints = {{"line", 1, {0, 0}, {1, 0}, 2.0f, 0}};
  return level;
}

// One scene with just the parts the controller and its HUD refer to. The raw pointers are owned by
// the world and are valid only as long as this struct lives.
struct GameScene {
  World world;
  GameController* controller = nullptr;
  RoundHud* hud = nullptr;
  Text* label = nullptr;
  Tweener* pop = nullptr;
  Slider* bar = nullptr;
  GameObject* overlay = nullptr;
  AudioSource* audio = nullptr;

  explicit GameScene(std::shared_ptr<LevelData> level, int width = 1080, int height = 1920) {
    RegisterGameComponents();
    Log::SetEcho(false);
    Screen::Set(width, height);
    // Screen and Time are static, so a value left by an earlier test, such as a time scale changed
    // by a pause, would otherwise carry over into this one.
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(0.02f);
    // An empty scene to land in: MissingLevelFileBuildsNothing expects the world to switch to
    // "Level" when there is nothing to build.
    world.RegisterScene("Level", [](World&) {});
    // The model and LevelOrder must agree on kLevel for the model in memory to be used. A null
    // level is allowed and leaves the controller with nothing to build. replayData is not cleared
    // here, so a test that sets it has to reset it at its end.
    ModelLevel::CurrentLevel() = level;
    GameValue::Current().LevelOrder = kLevel;
    GameValue::Current().Entities.clear();
    GameValue::Current().waypoints.reset();
    GameValue::Current().Ball.Reset();

    // Everything is created and wired inside one batch, with the references assigned before
    // EndBatch. The level is built from the controller's side, so the walls, label and camera have
    // to be in place by then.
    world.BeginBatch();
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    world.CreateGameObject("EffectController")->AddComponent<EffectController>();

    GameObject* labelObject = world.CreateGameObject("BounceLabel");
    label = labelObject->AddComponent<Text>();
    pop = labelObject->AddComponent<Tweener>();
    pop->from = {1, 1, 1};
    pop->to = {1.3f, 1.3f, 1};
    pop->duration = 0.2f;
    overlay = world.CreateGameObject("Loading");
    bar = world.CreateGameObject("Bar", overlay)->AddComponent<Slider>();

    GameObject* c = world.CreateGameObject("GameController");
    audio = c->AddComponent<AudioSource>();
    controller = c->AddComponent<GameController>();
    hud = c->AddComponent<RoundHud>();
    hud->m_BounceLb = label;
    // The last entry is a marker: BounceCountdown checks that the clip played last is not this
    // one.
    hud->m_AudioBounce = {"bounce-1", "bounce-2", "never"};
    auto* loading = c->AddComponent<LevelLoading>();
    loading->loadingObj = overlay;
    loading->fillImage = bar;
    // Pointers to the controller's own fields, so that the loop below fills all four references
    // with one piece of code.
    Ref<Wall>* walls[] = {&controller->rightWall, &controller->leftWall, &controller->topWall, &controller->botWall};
    for (Ref<Wall>* wall : walls) {
      GameObject* o = world.CreateGameObject("Wall");
      o->AddComponent<SpriteRenderer>();
      *wall = o->AddComponent<Wall>();
    }
    world.EndBatch();
  }

  /// The controller builds the level in the first frame; what it built starts in the second.
  void Ready() { Frames(2); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
  }
  // Null until the level is built, and after a build that failed. Launch does not check for this,
  // so it needs a scene that has run at least one frame.
  BallController* Ball() const { return GameValue::Current().Ball.Get(); }
  void Launch(Vec2 direction, float speed) {
    // Direction and speed are kept separately: velocity holds a unit vector and speed its size.
    // Both are set before Begin, which starts the flight.
    Ball()->velocity = direction.Normalized();
    Ball()->speed = speed;
    controller->Begin();
  }
};

}  // namespace

TEST(GameController, CameraHalfHeights) {
  struct Case {
    int w, h;
    float half;
  };
  // The half height does not simply grow with height / width: 1.5 and 1.6 give 5.8, 1.7 and 1.78
  // drop to 5.1, 2.0 is back at 5.8 and 2.1 gives 6.3. The exact ratios pin down which side of a
  // border belongs to which band.
  const Case cases[] = {
      {1080, 1920, 5.1f}, {1080, 2160, 5.8f}, {1440, 3200, 6.3f}, {1536, 2048, 5.0f}, {1200, 1920, 5.8f},
      {1000, 2100, 6.3f},  // exactly 2.1
      {1000, 1700, 5.1f},  // exactly 1.7
      {1000, 1500, 5.8f},  // exactly 1.5
      {0, 1920, 5.0f},     // no width yet: no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(GameController::CameraHalfHeight(c.w, c.h), c.half);
  }

  // Start sizes the main camera and logs the screen.
  LogCapture log;
  // 3200 / 1440 is 2.2222223 as a float, which falls in the tallest band and so gives 6.3 and
  // "True" in the log line.
  GameScene scene(SmallLevel(5, 2), 1440, 3200);
  GameSession::Current().isRestart = true;
  scene.Frames(1);
  EXPECT_EQ(Camera::Main()->orthographicSize, 6.3f);
  EXPECT_EQ(log.Count("Screen width - height - ratio - tall: 1440 - 3200 - 2.2222223 - True"), 1);
}

TEST(GameController, StartBuildsTheLevelAndFillsTheLoadingBar) {
  GameScene scene(SmallLevel(5, 2));
  GameSession::Current().isRestart = false;
  scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Loading);
  EXPECT_TRUE(scene.overlay->ActiveSelf());
  EXPECT_TRUE(scene.controller->round().canRevive);
  EXPECT_EQ(scene.label->text, "5");
  ASSERT_NE(scene.Ball(), nullptr);
  EXPECT_EQ(GameValue::Current().Entities.size(), 5u);
  EXPECT_EQ(GameValue::Current().BounceRemain, 5);
  EXPECT_EQ(GameValue::Current().CrystalRemain, 2);

  // Half a bar a second: about two seconds of frames.
  int frames = 1;
  // The limit of 400 frames, more than three times the expected 120, turns a bar that never fills
  // into a failed check instead of an endless loop.
  while (scene.controller->CurrentState() == GameState::Loading && frames < 400) {
    scene.Frames(1);
    ++frames;
  }
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Begin);
  EXPECT_FALSE(scene.overlay->ActiveSelf());
  EXPECT_NEAR(frames * kFrame, 2.0, 0.05);
}

// Once the level is built, a press of any device skips the rest of the bar; the function keys do
// their own things and leave it filling.
TEST(GameController, APressAKeyOrAControllersButtonSkipsTheRestOfTheLoadingBar) {
  struct Case {
    const char* name;
    InputEvent down;
    bool skips;
  };
  InputEvent pad{InputEventType::PadButtonDown};
  pad.padButton = PadButton::A;
  InputEvent padBack{InputEventType::PadButtonDown};
  padBack.padButton = PadButton::Back;
  const Case cases[] = {
      {"mouse press", {InputEventType::PointerDown, {540, 960}}, true},
      {"space", {InputEventType::KeyDown, {}, Key::Space}, true},
      {"controller A", pad, true},
      {"controller Back", padBack, true},
      {"frame-rate key", {InputEventType::KeyDown, {}, Key::F3}, false},
      {"the pointer only moving", {InputEventType::PointerMove, {540, 960}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene scene(SmallLevel(5, 2));
    GameSession::Current().isRestart = false;
    // Ten frames fill about a twelfth of the bar (10 / 60 s at half a bar a second), so the level
    // is built but the loading is far from finishing by itself.
    scene.Frames(10);
    ASSERT_EQ(scene.controller->CurrentState(), GameState::Loading);
    // The event is only queued here; the next frame handles it, which is why the state is read
    // after Frames(1).
    scene.world.QueueEvent(c.down);
    scene.Frames(1);
    EXPECT_EQ(scene.controller->CurrentState(), c.skips ? GameState::Begin : GameState::Loading);
    EXPECT_EQ(scene.overlay->ActiveSelf(), !c.skips);
    if (c.skips) {
      EXPECT_EQ(scene.bar->Value(), 1.0f) << "the bar is shown full as it goes";
    }
  }
}

TEST(GameController, RestartSkipsTheOverlay) {
  GameScene scene(SmallLevel(5, 2));
  GameSession::Current().isRestart = true;
  scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Begin);
  EXPECT_FALSE(scene.overlay->ActiveSelf());
  // The bar is not filled and then hidden: on a restart it is never touched.
  EXPECT_EQ(scene.bar->Value(), 0.0f);
}

TEST(GameController, MissingLevelFileBuildsNothing) {
  LogCapture log;
  GameScene scene(nullptr);  // no model in memory and no file for the number
  GameSession::Current().isRestart = true;
  // Checked before any frame has run, so the error must come from creating the scene, while the
  // return to level select waits for the first frame.
  EXPECT_EQ(log.ErrorCount(), 1);  // the builder's line, when the controller is created
  scene.Frames(1);
  EXPECT_EQ(scene.world.ActiveScene(), "Level");
  EXPECT_EQ(GameValue::Current().Ball.Get(), nullptr);
  EXPECT_TRUE(log.Contains("not found: back to level select"));
}

TEST(GameController, PathsMoveInEveryPhaseTheBallOnlyWhenRunning) {
  GameScene scene(SmallLevel(5, 2, true));
  GameSession::Current().isRestart = true;
  scene.Frames(1);
  ASSERT_TRUE(GameValue::Current().waypoints.has_value());
  Waypoint* path = (*GameValue::Current().waypoints)[0].Get();
  ASSERT_NE(path, nullptr);
  const Vec2 ballAt = scene.Ball()->BodyPosition();
  // Half a second in Begin: the path must have moved on while the ball has not left its place by a
  // single bit.
  scene.Frames(30);
  EXPECT_GT(path->GetWaypointState().factor, 0.1f);
  EXPECT_EQ(scene.Ball()->BodyPosition(), ballAt);  // Begin: the ball waits
  scene.Launch({0, 1}, 2.0f);
  scene.Frames(6);
  EXPECT_GT(scene.Ball()->BodyPosition().y, ballAt.y);
}

TEST(GameController, BounceCountdown) {
  GameScene scene(SmallLevel(3, 2));
  GameSession::Current().isRestart = true;
  scene.Frames(1);
  scene.controller->Bounce({0, 0, 0});  // phase Begin: not counted
  EXPECT_EQ(GameValue::Current().BounceRemain, 3);
  EXPECT_EQ(scene.audio->OneShotCount(), 0u);

  scene.controller->Begin();
  // A budget of 3 is counted down to 0 by three bounces. Zero is not yet a loss: the next frame
  // still finds the attempt running, and only a bounce more ends it.
  for (const char* expected : {"2", "1", "0"}) {
    scene.controller->Bounce({0.5f, 0.5f, 0});
    EXPECT_EQ(scene.label->text, expected);
    EXPECT_TRUE(scene.pop->IsPlaying());
  }
  EXPECT_EQ(scene.audio->OneShotCount(), 3u);
  EXPECT_NE(scene.audio->LastClip(), "never");
  scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Running);

  scene.controller->Bounce({0.5f, 0.5f, 0});  // the (N+1)-th
  // The stored count goes below zero, since -1 is what marks the loss, but the label stays at "0"
  // and no sound is played. The loss itself comes with the next frame.
  EXPECT_EQ(GameValue::Current().BounceRemain, -1);
  EXPECT_EQ(scene.label->text, "0");
  EXPECT_EQ(scene.audio->OneShotCount(), 3u);
  scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Lose);
}

TEST(GameController, WinIsTestedBeforeLoss) {
  GameScene scene(SmallLevel(3, 2));
  GameSession::Current().isRestart = true;
  scene.Frames(1);
  scene.controller->Begin();
  // Both end conditions are made true before the same frame, so the result shows which one is
  // tested first.
  GameValue::Current().CrystalRemain = 0;
  GameValue::Current().BounceRemain = -1;
  scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Win);
}

TEST(GameController, NoCrystalsNeededWinsInTheFirstFrame) {
  // With minCrystal 0 the win condition holds from the start, yet it takes effect only once the
  // attempt is running, in the first frame after the launch.
  GameScene scene(SmallLevel(3, 0));
  GameSession::Current().isRestart = true;
  scene.Ready();
  scene.Launch({0, 1}, 3.0f);
  scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Win);
}

TEST(GameController, HoleBeforeTheFrameTestLoses) {
  GameScene scene(SmallLevel(3, 2));
  GameSession::Current().isRestart = true;
  scene.Frames(1);
  scene.controller->Begin();
  GameValue::Current().CrystalRemain = 0;
  // The hole changes the phase at once, without waiting for a frame. The win condition set just
  // above is therefore never acted on, not even by the two frames that follow.
  scene.controller->IntoTheHole();
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Lose);
  scene.Frames(2);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Lose);
  scene.controller->IntoTheHole();  // no longer running: nothing
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Lose);
}

TEST(GameController, TimeRunsOnlyWhileRunningAndNotPaused) {
  GameScene scene(SmallLevel(50, 2));
  GameSession::Current().isRestart = true;
  scene.Frames(10);
  EXPECT_EQ(GameValue::Current().GameTime, 0.0f);
  // Slow on purpose: in the 30 frames below the ball covers about 0.25 units, too little to reach
  // anything that could end the attempt. Those frames add 30 / 60 = 0.5 s to GameTime.
  scene.Launch({0, 1}, 0.5f);
  scene.Frames(30);
  EXPECT_NEAR(GameValue::Current().GameTime, 0.5f, 1e-4f);
  scene.controller->Pause();
  const Vec2 at = scene.Ball()->BodyPosition();
  scene.Frames(30);
  EXPECT_NEAR(GameValue::Current().GameTime, 0.5f, 1e-4f);
  EXPECT_EQ(scene.Ball()->BodyPosition(), at);
  scene.controller->UnPause();
  scene.Frames(3);
  EXPECT_GT(GameValue::Current().GameTime, 0.5f);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(GameController, BeginActivatesTheBall) {
  GameScene scene(SmallLevel(3, 2));
  GameSession::Current().isRestart = true;
  scene.Ready();
  // Set by hand so that the check below shows Begin clearing it, not just a default value.
  scene.Ball()->slowMotionFlag = true;
  EXPECT_FALSE(scene.Ball()->isActivated);
  scene.controller->Begin();
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Running);
  EXPECT_TRUE(scene.Ball()->isActivated);
  EXPECT_FALSE(scene.Ball()->slowMotionFlag);
}

TEST(GameController, ReplayRequestedWaitsInBeginWithThePathsUntouched) {
  GameScene scene(SmallLevel(3, 2, true));
  GameSession::Current().isRestart = false;
  // isRestart is false, so without this request the scene would show the loading overlay.
  // canRevive is set to false before the start to show that a replay leaves it alone, where a
  // normal start sets it to true.
  GameValue::Current().replayData = std::make_shared<ReplayData>();
  GameValue::Current().replayData->isPlayReplay = true;
  scene.controller->round().canRevive = false;
  scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Begin);
  EXPECT_FALSE(scene.overlay->ActiveSelf());
  EXPECT_FALSE(scene.controller->round().canRevive);
  GameValue::Current().replayData.reset();
}

namespace {
// One whole attempt: the ball flies among the obstacles until the level ends; its path, bit for bit.
std::vector<Vec2> PlayOneLaunch() {
  // Seeded before the scene exists, so that random draws made while building it repeat as well.
  Random::Seed(11);
  GameScene scene(SmallLevel(40, 2, true));
  GameSession::Current().isRestart = true;
  scene.Ready();
  scene.Launch({0.23f, 0.97f}, 9.0f);
  std::vector<Vec2> out;
  // At most 10 seconds of play. The attempt should end well before that, which is checked after
  // the loop.
  for (int i = 0; i < 600 && scene.controller->CurrentState() == GameState::Running; ++i) {
    scene.Frames(1);
    if (BallController* ball = scene.Ball()) out.push_back(ball->BodyPosition());
  }
  // The last entry is no position: it packs the final phase and the bounces left, so that two runs
  // must also agree on how they ended.
  out.push_back({static_cast<float>(scene.controller->CurrentState()), static_cast<float>(GameValue::Current().BounceRemain)});
  EXPECT_NE(scene.controller->CurrentState(), GameState::Running);  // the attempt ended
  // At least one bounce was used, so the compared path includes a collision and not just a
  // straight flight.
  EXPECT_LT(GameValue::Current().BounceRemain, 40);
  return out;
}

// Compares floats by their bits, which == does not: 0.0 and -0.0 come out different. A point takes
// 16 digits, for example {1, -3} becomes 3f800000c0400000.
std::string Hex(const std::vector<Vec2>& v) {
  std::string out;
  char buffer[16];
  for (const Vec2& p : v) {
    uint32_t bits[2];
    std::memcpy(bits, &p, sizeof bits);
    for (uint32_t b : bits) {
      std::snprintf(buffer, sizeof buffer, "%08x", b);
      out += buffer;
    }
  }
  return out;
}
}  // namespace

TEST(GameController, SameLaunchSameBitsInOneProcess) {
  // The second run starts with whatever the first left in the global state, so a value that leaks
  // from one attempt into the next shows up as a difference.
  const std::vector<Vec2> a = PlayOneLaunch();
  const std::vector<Vec2> b = PlayOneLaunch();
  ASSERT_GT(a.size(), 10u);
  EXPECT_EQ(Hex(a), Hex(b));
  // Child processes print their run for the test below.
  if (std::getenv("ZORBLUX_PRINT_LAUNCH") != nullptr) std::printf("LAUNCH %s\n", Hex(a).c_str());
}

TEST(GameController, SameLaunchSameBitsAcrossProcesses) {
  // The variable marks a child process, which must not start children of its own.
  if (std::getenv("ZORBLUX_PRINT_LAUNCH") != nullptr) GTEST_SKIP();
  const std::string mine = Hex(PlayOneLaunch());
  // The path names this process by its number because popen runs the command through a shell,
  // where /proc/self/exe would be the shell. This needs Linux's /proc. The filter limits the child
  // to the one test that prints.
  const std::string command = "ZORBLUX_PRINT_LAUNCH=1 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_filter=GameController.SameLaunchSameBitsInOneProcess 2>/dev/null";
  for (int run = 0; run < 2; ++run) {
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string printed;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr) printed += buffer;
    pclose(child);
    // The child's output also holds the test runner's own lines, so the run is cut out from after
    // "LAUNCH " (7 characters) up to the end of that line.
    const size_t at = printed.find("LAUNCH ");
    ASSERT_NE(at, std::string::npos) << printed;
    const std::string theirs = printed.substr(at + 7, printed.find('\n', at) - at - 7);
    EXPECT_EQ(theirs, mine);
  }
}

TEST(GameController, CrystalCountBelowZeroStillWins) {
  // Two crystals collected in one step can carry the count past zero.
  GameScene scene(SmallLevel(3, 2));
  GameSession::Current().isRestart = true;
  scene.Ready();
  scene.controller->Begin();
  // Anything at or below zero has to count as won; a test for exactly zero would let this attempt
  // go on.
  GameValue::Current().CrystalRemain = -1;
  scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Win);
}

TEST(GameController, ReplayPutsTheLevelBackAsItWasAtTheLaunch) {
  // A launch made late in an attempt (as after a revive): a crystal taken, a bounce left, time spent,
  // the ball resting away from its start.
  WaypointState saved(0.0f, 1);
  std::shared_ptr<ReplayData> snapshot;  // carried to the next build, as the session carries it
  {
    GameScene scene(SmallLevel(3, 2, true));
    GameSession::Current().isRestart = true;
    scene.Ready();
    scene.Frames(20);
    auto* crystal = dynamic_cast<Crystal*>(GameValue::Current().Entities[2].Get());
    ASSERT_NE(crystal, nullptr);
    // Takes the crystal through its own trigger handler, without flying the ball there. This
    // brings CrystalRemain from 2 to 1, the value the replay must restore.
    crystal->OnTriggerEnter2D(*scene.Ball()->GetComponent<Collider2D>());
    GameValue::Current().BounceRemain = 1;
    GameValue::Current().GameTime = 1.5f;
    scene.Ball()->PlaceAt({1.0f, -3.0f});
    scene.Ball()->velocity = Vec2{0.6f, 0.8f};
    scene.Ball()->speed = 7.5f;
    scene.controller->SaveReplay();
    // Read right after SaveReplay with no frame between, so it is the same state that the snapshot
    // holds. The frames run before have moved the path away from its start.
    saved = (*GameValue::Current().waypoints)[0]->GetWaypointState();
    ASSERT_NE(GameValue::Current().replayData, nullptr);
    EXPECT_FALSE(GameValue::Current().replayData->isPlayReplay);
    EXPECT_FALSE(GameValue::Current().replayData->isReplaying);
    ASSERT_EQ(GameValue::Current().replayData->waypointStates.size(), 1u);
    EXPECT_EQ(GameValue::Current().replayData->waypointStates[0], saved);
    EXPECT_EQ(GameValue::Current().replayData->position, (Vec2{1.0f, -3.0f}));
    // The taken crystal keeps its slot and is only marked as not present, so the indices still
    // match the build order of a fresh level.
    ASSERT_EQ(GameValue::Current().replayData->entityStates.size(), 5u);
    EXPECT_FALSE(GameValue::Current().replayData->entityStates[2].present);
    EXPECT_TRUE(GameValue::Current().replayData->entityStates[3].present);
    snapshot = GameValue::Current().replayData;
  }

  // The replay's fresh level: held still until the relaunch, then exactly the launch's.
  GameScene scene(SmallLevel(3, 2, true));
  GameSession::Current().isRestart = true;
  GameValue::Current().replayData = snapshot;
  // SaveReplay leaves this flag off; setting it before the first frame is what makes the new scene
  // start as a replay.
  GameValue::Current().replayData->isPlayReplay = true;
  scene.Frames(1);
  ASSERT_TRUE(scene.controller->IsReplay());
  Waypoint* path = (*GameValue::Current().waypoints)[0].Get();
  const WaypointState built = path->GetWaypointState();
  scene.Frames(5);
  EXPECT_EQ(path->GetWaypointState(), built) << "the paths wait for the snapshot";
  scene.controller->Replay();
  EXPECT_FALSE(scene.controller->IsReplay());
  EXPECT_TRUE(GameValue::Current().replayData->isReplaying);
  EXPECT_EQ(scene.Ball()->BodyPosition(), (Vec2{1.0f, -3.0f}));
  // The drawn pose is moved along with the body, so the ball is not drawn sliding over from its
  // starting place.
  EXPECT_EQ(scene.Ball()->gameObject()->DrawPose().position, (Vec2{1.0f, -3.0f}));
  EXPECT_EQ(scene.Ball()->velocity, (Vec2{0.6f, 0.8f}));
  EXPECT_EQ(scene.Ball()->speed, 7.5f);
  EXPECT_EQ(path->GetWaypointState(), saved);
  EXPECT_EQ(GameValue::Current().BounceRemain, 1);
  EXPECT_EQ(GameValue::Current().CrystalRemain, 1);
  EXPECT_EQ(GameValue::Current().GameTime, 1.5f);
  EXPECT_EQ(scene.hud->BounceText(), "1");
  EXPECT_EQ(GameValue::Current().Entities.size(), 4u) << "the crystal taken before the launch is gone";

  // One physics step reports what the resting ball touches; the flight starts after it, from there.
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Begin);
  // Four frames last about 0.067 s, longer than three physics steps of 0.02 s, so the step being
  // waited for falls within them.
  for (int i = 0; i < 4 && scene.controller->CurrentState() == GameState::Begin; ++i) scene.Frames(1);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Running);
  EXPECT_EQ(scene.Ball()->BodyPosition(), (Vec2{1.0f, -3.0f}));
  EXPECT_EQ(path->GetWaypointState(), saved);
  // Two frames contain at least one physics step. At speed 7.5 and 0.8 of it upward, one step
  // lifts the ball by about 0.12.
  scene.Frames(2);
  EXPECT_GT(scene.Ball()->BodyPosition().y, -3.0f);
  EXPECT_NE(path->GetWaypointState(), saved);
  GameValue::Current().replayData.reset();
}

TEST(GameController, SaveReplayWithoutPathsStoresNoStates) {
  GameScene scene(SmallLevel(3, 2));
  GameSession::Current().isRestart = true;
  scene.Ready();
  // With no paths the snapshot is still made, only with an empty list of path states.
  scene.controller->SaveReplay();
  ASSERT_NE(GameValue::Current().replayData, nullptr);
  EXPECT_TRUE(GameValue::Current().replayData->waypointStates.empty());
  GameValue::Current().replayData.reset();
}
