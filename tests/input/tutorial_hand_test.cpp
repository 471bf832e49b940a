// The first level's tutorial hand: shown on level 1 only, sliding up every 3 s while it pulses, and
// gone for good with its tweens and strokes once the level leaves its waiting phases.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "input/tutorial.h"
#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/store/app_paths.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/ui/slider.h"
#include "platform/tween/tween.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "screens/level_loading.h"

namespace {

constexpr float kTolerance = 1e-3f;
constexpr float kHandX = 160.0f;  // where the scene puts the hand across

class TutorialHandTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override {
    AppPaths::SetAssetDir(assets_);
    GameSession::Current().isRestart = restart_;
    GameValue::Current().Ball.Reset();
    GameValue::Current().waypoints.reset();
    GameValue::Current().Entities.clear();
    GameValue::Current().LevelOrder = level_;
    ModelLevel::CurrentLevel() = model_;
    Log::SetEcho(true);
  }

  /// The level controller (awake but disabled, so it builds nothing and stays in Begin until told),
  /// and the tutorial with its hand, as the game scene makes them for `level`.
  void Build(std::int32_t level) {
    GameValue::Current().LevelOrder = level;
    auto model = std::make_shared<LevelData>();
    model->levelOrder = level;  // the model in memory is the level: an arena with only the ball
    model->ballData.objectType = "ball";
    model->ballData.size = {0.5f, 0.5f};
    ModelLevel::CurrentLevel() = model;
    world.BeginBatch();
    controller = world.CreateGameObject("GameController")->AddComponent<GameController>();
    controller->SetEnabled(false);
    tutorial = world.CreateGameObject("Tutorial");
    hand = world.CreateGameObject("Hand", tutorial);
    hand->SetLocalPosition({kHandX, 0, 0});
    tutorial->AddComponent<Tutorial>()->handObj = hand;
    controller->tutObj = tutorial;
    world.EndBatch();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(1.0 / 60);
  }
  /// Hidden, the hand frozen where it stood, and still so after the next stroke's time.
  void ExpectGoneForGood() {
    EXPECT_FALSE(tutorial->ActiveSelf());
    EXPECT_FALSE(Tween::IsTweening(hand));
    const Vec3 position = hand->LocalPosition();
    const Vec3 scale = hand->LocalScale();
    Frames(4 * 60);
    EXPECT_EQ(hand->LocalPosition(), position);
    EXPECT_EQ(hand->LocalScale(), scale);
    EXPECT_FALSE(tutorial->ActiveSelf());
  }
  float HandY() const { return hand->LocalPosition().y; }
  float HandScale() const { return hand->LocalScale().x; }

  World world;
  GameController* controller = nullptr;
  GameObject* tutorial = nullptr;
  GameObject* hand = nullptr;

 private:
  std::string assets_ = AppPaths::AssetDir();
  bool restart_ = GameSession::Current().isRestart;
  std::int32_t level_ = GameValue::Current().LevelOrder;
  std::shared_ptr<const LevelData> model_ = ModelLevel::CurrentLevel();
};

TEST_F(TutorialHandTest, HiddenOnEveryLevelButTheFirstWithNothingAnimated) {
  Build(2);
  Frames(1);
  EXPECT_FALSE(tutorial->ActiveSelf());
  EXPECT_FALSE(Tween::IsTweening(hand));
  // No stroke timer either: it would jump the hand to its start even while hidden.
  Frames(4 * 60);
  EXPECT_EQ(hand->LocalPosition(), Vec3(kHandX, 0, 0));
  EXPECT_EQ(hand->LocalScale(), Vec3::One());
}

TEST_F(TutorialHandTest, OnTheFirstLevelTheHandStrokesEveryThreeSecondsWhilePulsing) {
  Build(1);
  Frames(1);  // the tutorial starts in this frame, at game time 1/60 s
  ASSERT_TRUE(tutorial->ActiveSelf());
  EXPECT_NEAR(HandY(), Tutorial::kStrokeStartY, kTolerance);  // the first stroke at once
  EXPECT_EQ(hand->LocalPosition().x, kHandX);

  // Frames after the start: slide up 707 units in 1 s, rest, jump back at 3 s; pulse 1 to 1.5 and back.
  struct Sample {
    int frame;
    float y, scale;
  } const samples[] = {
      {30, -326.5f, 1.25f},  // half way up
      {60, 27.0f, 1.5f},     // top of the stroke, largest
      {120, 27.0f, 1.0f},    // resting, back to unit scale
      {179, 27.0f, 1.4917f},
      {180, -680.0f, 1.5f},  // 3 s: the next stroke begins, the pulse at its top again
      {210, -326.5f, 1.25f},
      {240, 27.0f, 1.0f},
      {360, -680.0f, 1.0f},
  };
  int at = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(testing::Message() << "frame " << s.frame);
    Frames(s.frame - at);
    at = s.frame;
    EXPECT_NEAR(HandY(), s.y, 0.05f);
    EXPECT_NEAR(HandScale(), s.scale, 0.005f);
    EXPECT_EQ(hand->LocalPosition().x, kHandX);
  }
}

TEST_F(TutorialHandTest, StaysThroughTheLoadingOverlay) {
  // A running controller on a fresh entry (no restart): it builds a ball-only level and shows the
  // loading overlay, phase Loading for about two seconds, then Begin.
  RegisterGameComponents();
  AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
  GameSession::Current().isRestart = false;
  world.BeginBatch();
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  GameObject* overlay = world.CreateGameObject("Loading");
  Slider* bar = world.CreateGameObject("Bar", overlay)->AddComponent<Slider>();
  world.EndBatch();
  Build(1);
  auto* loading = controller->gameObject()->AddComponent<LevelLoading>();
  loading->loadingObj = overlay;
  loading->fillImage = bar;
  controller->SetEnabled(true);
  Frames(1);
  ASSERT_EQ(controller->CurrentState(), GameState::Loading);
  Frames(60);
  EXPECT_TRUE(tutorial->ActiveSelf());
  Frames(100);
  ASSERT_EQ(controller->CurrentState(), GameState::Begin);
  EXPECT_TRUE(tutorial->ActiveSelf());
  EXPECT_TRUE(Tween::IsTweening(hand));
}

TEST_F(TutorialHandTest, LaunchingHidesItInTheNextFrameAndStopsTheHand) {
  // A replay launches without any press: the tutorial's own watch of the phase hides it.
  Build(1);
  Frames(30);  // mid-stroke, mid-pulse
  ASSERT_TRUE(Tween::IsTweening(hand));
  controller->Begin();
  EXPECT_TRUE(tutorial->ActiveSelf());  // until the next frame
  Frames(1);
  ExpectGoneForGood();
}

TEST_F(TutorialHandTest, APressHidingTheTutorialAlsoStopsTheHand) {
  Build(1);
  Frames(30);
  ASSERT_TRUE(Tween::IsTweening(hand));
  controller->tutObj->SetActive(false);  // what the input does when a press begins
  ExpectGoneForGood();
}

}  // namespace
