// Aim and launch through real pointer events: a camera, a ball, the level controller and an input area
// whose collider takes the presses, run in frames of exactly 1/60 s.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scenes/game_setup.h"
#include "input/input_controller.h"
#include "levels/model_level.h"
#include "platform/store/app_paths.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/backend/headless_backend.h"
#include "platform/render/line_renderer.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/core/resources.h"
#include "platform/ui/slider.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "screens/level_loading.h"

namespace {

constexpr int kArmFrames = 8;  // a little over the 0.1 s arming delay at 60 frames a second
constexpr float kTolerance = 1e-4f;  // pixels back to world units lose a few ulps

/// Puts the camera, the input area with its aim line and the tutorial hand into `world`.
struct InputArea {
  // Plain pointers to components the world owns; they are good while that world and its objects
  // live.
  Camera* camera = nullptr;
  InputController* input = nullptr;
  LineRenderer* line = nullptr;

  explicit InputArea(World& world) {
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    // Half the visible height: a 1080x1920 window shows 10 units from top to bottom, 192 px each,
    // and x from about -2.81 to 2.81. Points used in the tests have to stay inside that.
    camera->orthographicSize = 5.0f;

    GameObject* area = world.CreateGameObject("InputArea");
    auto* box = area->AddComponent<BoxCollider2D>();
    // Larger than the visible 5.6 by 10 units, so a press anywhere on the screen lands on the
    // area.
    box->size = {40, 40};
    box->isTrigger = true;  // takes presses, never turns the ball
    input = area->AddComponent<InputController>();
    // 2.5 squared, so a release exactly 2.5 units from the ball reaches the cap.
    input->MaxSpeed = 6.25f;
    line = world.CreateGameObject("AimLine", area)->AddComponent<LineRenderer>();
    // Starts hidden, so a test that finds the line enabled knows that a press or a reset turned it
    // on.
    line->SetEnabled(false);
    input->lineRenderer = line;
  }
};

/// A level controller that does not build a level (it stays in Begin until a launch), a resting ball
/// made in code and the input area. The pointer is driven through the headless backend.
class InputScene {
 public:
  HeadlessBackend backend{1080, 1920};
  World world;
  // Points at the struct held by area_; the objects behind it belong to the world.
  InputArea* area = nullptr;
  GameController* controller = nullptr;
  BallController* ball = nullptr;
  GameObject* tutorial = nullptr;

  explicit InputScene(Vec2 ballAt = {0.5f, -1.0f}) {
    RegisterGameComponents();
    Log::SetEcho(false);
    world.BeginBatch();
    area_ = std::make_unique<InputArea>(world);
    area = area_.get();
    controller = world.CreateGameObject("GameController")->AddComponent<GameController>();
    controller->SetEnabled(false);  // no Start: no level file, no loading overlay
    tutorial = world.CreateGameObject("Tutorial");
    controller->tutObj = tutorial;

    GameObject* b = world.CreateGameObject("ball");
    b->SetPosition({ballAt, 0});
    b->AddComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
    b->AddComponent<CircleCollider2D>()->radius = 0.25f;
    ball = b->AddComponent<BallController>();
    ball->randomColorTrail = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    world.EndBatch();
    // What the level build would set in this world's fresh round.
    GameValue& values = GameValue::Current();
    // The values belong to the world's session, so they are set once this world exists. The input
    // takes its ball from here, not by searching the scene.
    values.Ball = ball;
    values.BounceRemain = 5;
    values.CrystalRemain = 1;
  }

  InputController& input() { return *area->input; }
  LineRenderer& line() { return *area->line; }
  Vec2 BallAt() const { return ball->gameObject()->Position().xy(); }

  void Frames(int n) { RunFrames(world, backend, static_cast<uint64_t>(n)); }
  // Eight frames come to 0.133 s, past the delay even when no frame has run before.
  void Arm() { Frames(kArmFrames); }
  // Tests speak in world units; the camera turns them into the pixels a real event carries. Every
  // event costs one frame, so events also move the arming delay on: a press, a drag and a release
  // take 0.05 s.
  void Pointer(InputEventType type, Vec2 worldPoint) {
    backend.Queue({type, area->camera->WorldToScreenPoint(worldPoint)});
    Frames(1);
  }
  void Press(Vec2 at) { Pointer(InputEventType::PointerDown, at); }
  void Drag(Vec2 to) { Pointer(InputEventType::PointerMove, to); }
  void Release(Vec2 at) { Pointer(InputEventType::PointerUp, at); }
  /// A whole shot: press at `pressAt`, drag to the release point, release `offset` from the ball.
  void Shoot(Vec2 pressAt, Vec2 offset) {
    // Fixed before the press, because a ball in flight moves during the three frames that follow.
    const Vec2 releaseAt = BallAt() + offset;
    Press(pressAt);
    Drag(releaseAt);
    Release(releaseAt);
  }

 private:
  std::unique_ptr<InputArea> area_;
};

// Holds no state: each test makes its own scene, and those with several cases make one per case.
class InputControllerTest : public ::testing::Test {};

// For points and directions that went through pixels; values that did not are compared exactly in
// the tests.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

TEST_F(InputControllerTest, ArmsAfterTheStartDelayAndLaunchesTowardTheRelease) {
  InputScene scene;
  scene.Frames(5);  // under 0.1 s: a press is not accepted yet
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  scene.Press({-2, 3});
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  EXPECT_FALSE(scene.line().Enabled());
  // Ends the early press before arming, so the press further down is a new one.
  scene.Release({-2, 3});
  scene.Arm();
  ASSERT_EQ(scene.input().launch, InputState::Enable);

  // Pressed far from the ball: the aim still starts at the ball.
  const Vec2 ballAt = scene.BallAt();
  scene.Press({-2, 3});
  EXPECT_EQ(scene.input().launch, InputState::Press);
  EXPECT_TRUE(scene.line().Enabled());
  EXPECT_FALSE(scene.tutorial->ActiveSelf());
  // Exact, since the start is the ball's own position and not a point brought back from pixels.
  EXPECT_EQ(scene.input().m_StartPos, ballAt);
  EXPECT_EQ(scene.input()._ball.Get(), scene.ball->gameObject());

  // The offset is 2 units long (1.44 + 2.56 = 4), so the shot below has speed 4 and direction
  // (0.6, -0.8).
  const Vec2 releaseAt = ballAt + Vec2{1.2f, -1.6f};
  scene.Drag(releaseAt);
  EXPECT_EQ(scene.line().GetPosition(0), scene.ball->gameObject()->Position());
  ExpectNear(scene.line().GetPosition(1).xy(), releaseAt, "aim line end");
  // The camera stands at z -10; the line's end must still lie in the plane of play.
  EXPECT_EQ(scene.line().GetPosition(1).z, 0.0f);

  scene.Release(releaseAt);
  EXPECT_FALSE(scene.line().Enabled());
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Running);
  EXPECT_TRUE(scene.ball->isActivated);
  ExpectNear(scene.ball->velocity, {0.6f, -0.8f}, "direction");
  EXPECT_NEAR(scene.ball->speed, 4.0f, 1e-3f);
}

// The speed counts only where `launches` is true; the name labels a failing case.
struct ReleaseCase {
  const char* name;
  Vec2 offset;  // release point minus the ball's centre, world units
  bool launches;
  float speed;
};

// Speed is the squared distance from ball to release, between 1 and MaxSpeed. The limit for
// cancelling lies between the first two cases: 0.3 squared is 0.09 and cancels, 0.32 squared is
// 0.1024 and launches, raised to 1. The offset (-1.2, 1.6) gives 1.44 + 2.56 = 4, and 3 units give
// 9, held to 6.25.
TEST_F(InputControllerTest, ReleaseDistanceSetsTheSpeed) {
  const ReleaseCase cases[] = {
      {"squared 0.09 cancels", {0.3f, 0.0f}, false, 0.0f},
      {"squared 0.1024 launches at the minimum", {0.0f, -0.32f}, true, 1.0f},
      {"distance 0.5 launches at the minimum", {0.0f, 0.5f}, true, 1.0f},
      {"distance 2 launches at 4", {-1.2f, 1.6f}, true, 4.0f},
      {"distance 2.5 is the cap exactly", {1.5f, 2.0f}, true, 6.25f},
      {"distance 3 is held to MaxSpeed", {-3.0f, 0.0f}, true, 6.25f},
  };
  for (const ReleaseCase& c : cases) {
    // A new scene for each case, as a launch leaves the input disabled and would refuse the next
    // press.
    InputScene scene;
    scene.Arm();
    scene.Shoot({2, 4}, c.offset);
    // `distant` holds the squared distance, before any limit, and is also written when the release
    // cancels.
    EXPECT_NEAR(scene.input().distant, c.offset.SqrLength(), 1e-3f) << c.name;
    if (c.launches) {
      EXPECT_EQ(scene.input().launch, InputState::Disable) << c.name;
      EXPECT_EQ(scene.controller->CurrentState(), GameState::Running) << c.name;
      EXPECT_NEAR(scene.ball->speed, c.speed, 1e-3f) << c.name;
      // The velocity is a direction of length 1; how fast the ball goes is kept apart in `speed`.
      ExpectNear(scene.ball->velocity, c.offset.Normalized(), c.name);
    } else {
      // A cancel goes back to Enable, not Disable, and leaves the ball untouched, so zero can be
      // compared exactly.
      EXPECT_EQ(scene.input().launch, InputState::Enable) << c.name;
      EXPECT_EQ(scene.controller->CurrentState(), GameState::Begin) << c.name;
      EXPECT_EQ(scene.ball->speed, 0.0f) << c.name;
      EXPECT_EQ(scene.ball->velocity, Vec2{}) << c.name;
    }
    EXPECT_FALSE(scene.line().Enabled()) << c.name;
  }
}

TEST_F(InputControllerTest, CancelledPressLetsThePlayerPressAgain) {
  InputScene scene;
  scene.Arm();
  scene.Shoot({0, 3}, {0.0f, 0.3f});
  ASSERT_EQ(scene.input().launch, InputState::Enable);
  EXPECT_EQ(GameValue::Current().replayData, nullptr);  // a cancelled press takes no snapshot

  // No second wait for the delay: the input is still armed after the cancel.
  scene.Shoot({0, 3}, {0.0f, 2.0f});
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Running);
  EXPECT_NEAR(scene.ball->speed, 4.0f, 1e-3f);
  ExpectNear(scene.ball->velocity, {0, 1}, "direction");
}

// The snapshot must hold the very values the ball got, so they are compared without tolerance.
// isPlayReplay stays false, because a true flag would make the input launch the shot by itself, as
// the pending replay test shows.
TEST_F(InputControllerTest, LaunchTakesTheReplaySnapshotOfTheShot) {
  InputScene scene;
  scene.Arm();
  scene.Shoot({0, 0}, {2.0f, 0.0f});
  ASSERT_NE(GameValue::Current().replayData, nullptr);
  EXPECT_EQ(GameValue::Current().replayData->velocity, scene.ball->velocity);
  EXPECT_EQ(GameValue::Current().replayData->speed, scene.ball->speed);
  EXPECT_FALSE(GameValue::Current().replayData->isPlayReplay);
}

TEST_F(InputControllerTest, PressWhileTheBallFliesIsRefused) {
  InputScene scene;
  scene.Arm();
  scene.Shoot({0, 0}, {0.0f, 2.0f});
  const Vec2 velocity = scene.ball->velocity;
  const float speed = scene.ball->speed;
  // The first press hid the hand. Shown again here, it tells whether the second press was refused
  // before it could hide it.
  scene.tutorial->SetActive(true);

  scene.Shoot({0, 0}, {-2.0f, 0.0f});
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  EXPECT_FALSE(scene.line().Enabled());
  EXPECT_TRUE(scene.tutorial->ActiveSelf());
  // Nothing in this scene can turn the ball, as the input area is a trigger, so any change would
  // come from the second shot.
  EXPECT_EQ(scene.ball->velocity, velocity);
  EXPECT_EQ(scene.ball->speed, speed);
}

// The attempt ends without a launch, so the input is still armed; what refuses the press is the
// controller's state.
TEST_F(InputControllerTest, PressInAFinishedAttemptIsRefused) {
  for (const bool won : {true, false}) {
    InputScene scene;
    scene.Arm();
    if (won)
      scene.controller->Win();
    else
      scene.controller->Lose();
    scene.Press({0, 0});
    EXPECT_EQ(scene.input().launch, InputState::Enable) << (won ? "win" : "lose");
    EXPECT_FALSE(scene.line().Enabled()) << (won ? "win" : "lose");
    EXPECT_TRUE(scene.tutorial->ActiveSelf()) << (won ? "win" : "lose");
  }
}

TEST_F(InputControllerTest, PressWhilePausedIsRefused) {
  InputScene scene;
  scene.Arm();
  scene.controller->Pause();
  scene.Press({0, 0});
  EXPECT_EQ(scene.input().launch, InputState::Enable);
  EXPECT_FALSE(scene.line().Enabled());
  EXPECT_TRUE(scene.tutorial->ActiveSelf());
  // Ends the refused press while still paused. It was never accepted, so this release has nothing
  // to launch, and the next shot begins with a new press.
  scene.Release({0, 2});

  scene.controller->UnPause();
  scene.Shoot({0, 0}, {0.0f, -2.0f});
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Running);
  ExpectNear(scene.ball->velocity, {0, -1}, "direction");
}

// A release during a pause hides the line but neither launches nor cancels: the input stays in
// Press and keeps the start it recorded. The next release after the pause completes that shot.
TEST_F(InputControllerTest, ReleaseWhilePausedLeavesThePressPendingFromItsStart) {
  InputScene scene({0.5f, -1.0f});
  scene.Arm();
  const Vec2 startAt = scene.BallAt();
  scene.Press({-1, 2});
  scene.controller->Pause();
  scene.Release(startAt + Vec2{0.0f, 2.0f});
  EXPECT_EQ(scene.input().launch, InputState::Press);
  EXPECT_FALSE(scene.line().Enabled());
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Begin);
  EXPECT_EQ(scene.ball->speed, 0.0f);

  // After resuming, the ball is elsewhere; the next press is refused (one is pending) and its release
  // launches, aimed from where the ball was when the pending press began.
  scene.controller->UnPause();
  // Moves the ball so that the two possible origins give different shots. From the recorded start
  // (0.5, -1) the release at (2.5, -1) is (2, 0) away: speed 4, straight right. From the ball's
  // new place it would be (3.5, -1) away, and the speed would be held to 6.25.
  scene.ball->Rigid()->SetPosition({-1.0f, 0.0f});
  scene.Press({2, 2});
  EXPECT_FALSE(scene.line().Enabled());
  scene.Release(startAt + Vec2{2.0f, 0.0f});
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Running);
  ExpectNear(scene.ball->velocity, {1, 0}, "direction from the recorded start");
  EXPECT_NEAR(scene.ball->speed, 4.0f, 1e-3f);
}

// When the delay ends with a replay pending, the input launches the stored shot instead of arming,
// so it goes from Disable to a running attempt without passing through Enable.
TEST_F(InputControllerTest, PendingReplayRelaunchesTheShotAndRefusesPresses) {
  auto snapshot = std::make_shared<ReplayData>();
  snapshot->velocity = {0.6f, 0.8f};
  snapshot->speed = 3.5f;
  snapshot->isPlayReplay = true;

  InputScene scene;
  // Set after the scene is built, because the values belong to its world, and before the first
  // frame, so the replay is there when the delay ends.
  GameValue::Current().replayData = snapshot;
  scene.Shoot({0, 0}, {0.0f, 2.0f});  // before the start delay
  scene.Arm();
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  EXPECT_EQ(scene.controller->CurrentState(), GameState::Running);
  // Exact, since the shot is copied from the snapshot. The refused aim would have given direction
  // (0, 1) and speed 4.
  EXPECT_EQ(scene.ball->velocity, (Vec2{0.6f, 0.8f}));
  EXPECT_EQ(scene.ball->speed, 3.5f);
  // The request is used up by the launch: isPlayReplay turns off and isReplaying on, so the same
  // snapshot does not launch twice.
  EXPECT_FALSE(snapshot->isPlayReplay);
  EXPECT_TRUE(snapshot->isReplaying);

  scene.Shoot({0, 0}, {-2.0f, 0.0f});  // the replayed attempt takes no aim
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  EXPECT_FALSE(scene.line().Enabled());
  EXPECT_EQ(scene.ball->velocity, (Vec2{0.6f, 0.8f}));
  // Compares the pointers: neither the replayed launch nor the refused aim replaced the snapshot
  // with a new one.
  EXPECT_EQ(GameValue::Current().replayData, snapshot);
}

TEST_F(InputControllerTest, ResetStateShowsAnInvisibleLineAndArmsAgain) {
  InputScene scene;
  scene.Arm();
  scene.Shoot({0, 0}, {0.0f, 2.0f});
  ASSERT_EQ(scene.input().launch, InputState::Disable);

  // Enables the line with both ends at the origin, so it has no length to see, and starts the
  // arming delay anew.
  scene.input().ResetState();
  EXPECT_TRUE(scene.line().Enabled());
  EXPECT_EQ(scene.line().GetPosition(0), Vec3{});
  EXPECT_EQ(scene.line().GetPosition(1), Vec3{});
  // These two frames and the three events below come to 5 frames, 0.083 s, which keeps the whole
  // press inside the delay.
  scene.Frames(2);
  EXPECT_EQ(scene.line().GetPosition(1), Vec3{});  // nothing moves it but a drag

  // Within the delay the press is refused, yet its drag already draws the line.
  scene.Press({1, 1});
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  // A drag moves the line's ends whenever the line is enabled, even with no press accepted. The
  // release then hides it and launches nothing.
  scene.Drag({1, 1});
  EXPECT_EQ(scene.line().GetPosition(0), scene.ball->gameObject()->Position());
  ExpectNear(scene.line().GetPosition(1).xy(), {1, 1}, "line end");
  scene.Release({1, 1});
  EXPECT_FALSE(scene.line().Enabled());
  EXPECT_EQ(scene.input().launch, InputState::Disable);

  scene.Arm();
  EXPECT_EQ(scene.input().launch, InputState::Enable);
  // Only the input was reset, not the controller or the ball, and that is enough for a second
  // launch.
  scene.Shoot({0, 0}, {-2.0f, 0.0f});
  EXPECT_EQ(scene.input().launch, InputState::Disable);
  ExpectNear(scene.ball->velocity, {-1, 0}, "second launch");
}

// The level controller's own start: level 1 from the assets, its loading overlay filling for about two
// seconds; a touch during it launches nothing (it skips the rest of the bar); the first press after
// it launches.
TEST_F(InputControllerTest, ATouchDuringTheLoadingOverlayLaunchesNothing) {
  AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
  // Drops what earlier tests may have loaded, so everything here is read from the asset directory
  // just set. The end of the test undoes both for the tests after it.
  Resources::ClearCache();
  RegisterGameComponents();
  Log::SetEcho(false);

  HeadlessBackend backend(1080, 1920);
  World world;
  // The current level is shared beyond this world, so one left by another test has to go before
  // level 1 is built.
  ModelLevel::CurrentLevel().reset();
  GameValue::Current().LevelOrder = 1;
  world.BeginBatch();
  InputArea area(world);
  GameObject* overlay = world.CreateGameObject("Loading");
  Slider* bar = world.CreateGameObject("Bar", overlay)->AddComponent<Slider>();
  // Left enabled, unlike in InputScene, so its own start builds the level and its ball and runs
  // the loading phase.
  GameController* controller = world.CreateGameObject("GameController")->AddComponent<GameController>();
  auto* loading = controller->gameObject()->AddComponent<LevelLoading>();
  loading->loadingObj = overlay;
  loading->fillImage = bar;
  world.EndBatch();

  // 0.5 s: past the arming delay of 0.1 s and well before the bar of about two seconds is full, so
  // the input is armed while the controller is still loading.
  RunFrames(world, backend, 30);
  ASSERT_EQ(controller->CurrentState(), GameState::Loading);
  ASSERT_NE(GameValue::Current().Ball.Get(), nullptr);
  EXPECT_EQ(area.input->launch, InputState::Enable);  // armed, but the phase refuses
  const Camera& camera = *area.camera;
  auto pointer = [&](InputEventType type, Vec2 at) {
    backend.Queue({type, camera.WorldToScreenPoint(at)});
    RunFrames(world, backend, 1);
  };
  // The level places this ball, so its position is read and not assumed.
  const Vec2 ballAt = GameValue::Current().Ball->gameObject()->Position().xy();
  pointer(InputEventType::PointerDown, ballAt + Vec2{0, 2});
  EXPECT_EQ(area.input->launch, InputState::Enable);
  EXPECT_FALSE(area.line->Enabled());
  pointer(InputEventType::PointerUp, ballAt + Vec2{0, 2});
  // The press skipped the rest of the bar, and launched nothing.
  EXPECT_EQ(controller->CurrentState(), GameState::Begin);
  EXPECT_EQ(area.input->launch, InputState::Enable);

  // Normally does not run at all, as the touch already ended the loading. The limit of 300 frames,
  // 5 s, keeps a failing run from hanging.
  for (int i = 0; i < 300 && controller->CurrentState() == GameState::Loading; ++i) RunFrames(world, backend, 1);
  ASSERT_EQ(controller->CurrentState(), GameState::Begin);
  EXPECT_FALSE(overlay->ActiveSelf());
  // Pressed away from the ball on purpose; the shot still counts from the ball, so the release 2
  // units above it gives speed 4 straight up.
  pointer(InputEventType::PointerDown, {0, 0});
  EXPECT_TRUE(area.line->Enabled());
  pointer(InputEventType::PointerUp, ballAt + Vec2{0, 2});
  EXPECT_EQ(controller->CurrentState(), GameState::Running);
  EXPECT_NEAR(GameValue::Current().Ball->speed, 4.0f, 1e-3f);
  ExpectNear(GameValue::Current().Ball->velocity, {0, 1}, "direction");

  ModelLevel::CurrentLevel().reset();
  AppPaths::SetAssetDir("");
  Resources::ClearCache();
}

// The aim line and the input come from templates as the game scene's objects do.
TEST_F(InputControllerTest, TemplatesSetTheLineAndTheInput) {
  RegisterGameComponents();
  Log::SetEcho(false);
  World world;
  // Puts the given JSON in as the line's fields. The input refers to the line by its name,
  // "AimLine", so the good case also checks that the name finds the child object.
  auto make = [](const char* line) {
    Template tmpl;
    tmpl.path = "test/input-area";
    auto root = nlohmann::json::parse(std::string(R"({"name": "InputArea", "components": [
        {"type": "BoxCollider2D", "fields": {"size": [6, 10], "isTrigger": true}},
        {"type": "InputController", "fields": {"MaxSpeed": 12.5, "lineRenderer": "AimLine"}}],
      "children": [{"name": "AimLine", "components": [{"type": "LineRenderer", "fields": )") +
                                          line + "}]}]}");
    tmpl.root = std::make_shared<const nlohmann::json>(std::move(root));
    return tmpl;
  };

  // Covers the short forms: a point of two numbers gets z 0, so [4, 5] becomes (4, 5, 0), and a
  // colour of six hex digits gets alpha 1.
  GameObject* good = Instantiate(make(R"({"width": 0.1, "startColor": "#ff0000", "endColor": [1, 1, 1, 0],
      "positions": [[0, 0], [1, 2, 3], [4, 5]]})"),
                                 {});
  ASSERT_NE(good, nullptr);
  auto* input = good->GetComponent<InputController>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->MaxSpeed, 12.5f);
  LineRenderer* line = input->lineRenderer.Get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->width, 0.1f);
  EXPECT_EQ(line->startColor, (Color{1, 0, 0, 1}));
  EXPECT_EQ(line->endColor, (Color{1, 1, 1, 0}));
  EXPECT_EQ(line->Positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}, {4, 5, 0}}));
  EXPECT_EQ(input->launch, InputState::Disable);

  // In order: a single point, a point with one number, text in place of a number, a number beyond
  // the range of float (about 3.4e38), and an object where a list belongs. One bad field on the
  // child fails the whole instantiation.
  for (const char* bad : {R"({"positions": [[0, 0]]})", R"({"positions": [[0, 0], [1]]})",
                          R"({"positions": [[0, 0], [1, "2"]]})", R"({"positions": [[0, 0], [1e300, 0]]})",
                          R"({"positions": {"a": 1}})"}) {
    // A new capture for each case, so the count is that case's own: one line, neither silence nor
    // a string of follow-up errors.
    LogCapture log;
    EXPECT_EQ(Instantiate(make(bad), {}), nullptr) << bad;
    EXPECT_EQ(log.Lines().size(), 1u) << bad;
  }
}

}  // namespace
