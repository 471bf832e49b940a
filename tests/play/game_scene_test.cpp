// The game scene built in code: what the level controller refers to, the input area that takes
// presses without touching the playfield, the pause panel's controls and the fall back to level
// select.
#include "play/game_scene.h"

#include <gtest/gtest.h>

#include "game_setup.h"
#include "input/input_controller.h"
#include "input/tutorial.h"
#include "levels/level_loader.h"
#include "levels/model_level.h"
#include "platform/backend.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/headless_backend.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/particle_effect.h"
#include "platform/physics2d.h"
#include "platform/rect_transform.h"
#include "platform/slider.h"
#include "platform/sprite_renderer.h"
#include "platform/tweener.h"
#include "platform/ui_system.h"
#include "platform/world.h"
#include "play/fireworks.h"
#include "play/game_controller.h"
#include "play/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/wall.h"

namespace {

struct SceneRun {
  World world;
  HeadlessBackend backend;

  explicit SceneRun(int level) {
    Log::SetEcho(false);
    RegisterGameComponents();
    RegisterGameScenes(world);
    ModelLevel::CurrentLevel.reset();
    GameValue::replayData.reset();
    GameValue::LevelOrder = level;
    GameController::isRestart = false;
  }
  GameController* Controller() const { return GameController::HasInstance() ? GameController::Instance() : nullptr; }
  void Frames(int n) { RunFrames(world, backend, static_cast<uint64_t>(n)); }
  /// A press and a release at the centre of a UI node; false when another node lies on top of it.
  bool Click(GameObject& node) {
    const Rect r = node.GetComponent<RectTransform>()->CanvasRect();
    const float s = node.GetComponentInParent<Canvas>()->ScaleFactor();
    const Vec2 at{(r.x + r.width / 2) * s, static_cast<float>(Screen::Height()) - (r.y + r.height / 2) * s};
    if (world.System<UiSystem>().HitTest(at) != &node) return false;
    InputEvent e;
    e.screen = at;
    e.type = InputEventType::PointerDown;
    backend.Queue(e);
    Frames(1);
    e.type = InputEventType::PointerUp;
    backend.Queue(e);
    Frames(1);
    return true;
  }
};

TEST(GameScene, TheControllerFindsEveryObjectItRefersTo) {
  SceneRun run(1);
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  GameController* c = run.Controller();
  ASSERT_NE(c, nullptr);

  // Set before Awake, so the first frame already finds everything.
  for (const Ref<GameObject>* ref : {&c->winObject, &c->loseObject, &c->fireWorkd, &c->tutObj, &c->groupButtonWin,
                                     &c->loadingObj})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(c->m_BounceLb && c->lbMoney && c->lblBonusMoney && c->watchAdLose && c->watchAdWin && c->fillImage);
  EXPECT_GE(c->m_AudioBounce.size(), 2u);
  EXPECT_FALSE(c->m_AudioCrush.empty());
  EXPECT_NE(c->m_BounceLb->gameObject()->GetComponent<Tweener>(), nullptr) << "the bounce label's pop";
  EXPECT_NE(c->watchAdWin.Get(), c->watchAdLose.Get());
  EXPECT_TRUE(c->watchAdWin->gameObject()->Parent() != nullptr);

  // Hidden until their sequences show them; the overlay is up from the start, its bar empty.
  EXPECT_FALSE(c->winObject->ActiveSelf());
  EXPECT_FALSE(c->loseObject->ActiveSelf());
  EXPECT_FALSE(c->groupButtonWin->ActiveSelf());
  EXPECT_FALSE(c->fireWorkd->ActiveSelf());
  EXPECT_TRUE(c->loadingObj->ActiveSelf());
  EXPECT_EQ(c->fillImage->Value(), 0.0f);
  EXPECT_NE(c->fireWorkd->GetComponent<ParticleEffect>(), nullptr);
  const auto* tutorial = c->tutObj->GetComponent<Tutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->handObj);
  EXPECT_EQ(tutorial->handObj->Parent(), c->tutObj.Get());

  // The walls sit just outside the border the ball keeps to.
  const Vec2 border = ArenaBorder();
  EXPECT_EQ(border, Vec2(2.8125f, 5.0f));
  ASSERT_TRUE(c->rightWall && c->leftWall && c->topWall && c->botWall);
  EXPECT_GT(c->rightWall->gameObject()->Position().x, border.x);
  EXPECT_LT(c->leftWall->gameObject()->Position().x, -border.x);
  EXPECT_GT(c->topWall->gameObject()->Position().y, border.y);
  EXPECT_LT(c->botWall->gameObject()->Position().y, -border.y);
  for (const Ref<Wall>* wall : {&c->rightWall, &c->leftWall, &c->topWall, &c->botWall})
    EXPECT_EQ((*wall)->gameObject()->GetComponent<Collider2D>(), nullptr) << "a wall contact would count twice";

  // The input area is the controller's own collider: the sequences disable it to end the input.
  GameObject* area = c->gameObject();
  auto* collider = area->GetComponent<BoxCollider2D>();
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->isTrigger);
  EXPECT_EQ(area->Layer(), kInputAreaLayer);
  auto* input = area->GetComponent<InputController>();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->lineRenderer);
  EXPECT_FALSE(input->lineRenderer->Enabled());

  run.Frames(1);  // the controller starts and builds the level
  ASSERT_NE(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::Main()->gameObject()->Tag(), "MainCamera");
  EXPECT_FLOAT_EQ(Camera::Main()->orthographicSize, 5.1f);
  EXPECT_EQ(c->CurrentState(), GameState::Loading);
  EXPECT_TRUE(c->tutObj->ActiveSelf()) << "level 1 shows the tutorial";
  ASSERT_TRUE(GameValue::Ball);
  EXPECT_EQ(GameValue::Ball->m_Border, border);
  EXPECT_TRUE(collider->OverlapPoint(GameValue::Ball->gameObject()->Position().xy()));
}

/// Counts the trigger reports its object receives from one collider.
class TriggerCounter : public Component {
 public:
  Ref<Collider2D> from;
  int count = 0;
  void OnTriggerEnter2D(Collider2D& other) override { count += &other == from.Get() ? 1 : 0; }
};

TEST(GameScene, TheInputAreaNeverTouchesThePlayfield) {
  // Level 3 carries crystals on moving paths; a trigger that touched the playfield would collect them,
  // enter holes and portals, or report itself to the ball that lies inside it.
  SceneRun run(3);
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  run.Frames(1);
  GameController* c = run.Controller();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(GameValue::Ball);
  auto* counter = GameValue::Ball->gameObject()->AddComponent<TriggerCounter>();
  counter->from = c->gameObject()->GetComponent<Collider2D>();
  const int crystals = GameValue::CrystalRemain;
  const size_t entities = GameValue::Entities.size();
  ASSERT_GT(crystals, 0);
  ASSERT_TRUE(GameValue::waypoints.has_value());
  run.Frames(4 * 60);  // the overlay, then the paths keep moving
  EXPECT_EQ(c->CurrentState(), GameState::Begin);
  EXPECT_EQ(counter->count, 0);
  EXPECT_EQ(GameValue::CrystalRemain, crystals);
  EXPECT_EQ(GameValue::Entities.size(), entities);
  EXPECT_EQ(GameValue::BounceRemain, ModelLevel::CurrentLevel->maxBounce);
}

TEST(GameScene, PauseAndTheResumeControl) {
  SceneRun run(1);
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  run.Frames(3 * 60);
  GameController* c = run.Controller();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->CurrentState(), GameState::Begin);
  ASSERT_FALSE(c->loadingObj->ActiveSelf());

  GameObject* pause = run.world.Find("BtnPause");
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(run.Click(*pause));
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  GameObject* panel = run.world.Find("PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ActiveInHierarchy());
  EXPECT_FALSE(run.Click(*pause)) << "the shown panel covers the pause button";

  GameObject* resume = panel->FindChild("Box/BtnResume");
  ASSERT_NE(resume, nullptr);
  ASSERT_TRUE(run.Click(*resume));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(panel->ActiveInHierarchy());
  EXPECT_EQ(c->CurrentState(), GameState::Begin);
}

TEST(GameScene, ALevelThatCannotBeBuiltFallsBackToLevelSelect) {
  SceneRun run(999);  // no such level file
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  run.Frames(2);
  EXPECT_EQ(run.world.ActiveScene(), LevelLoader::kFallbackScene);
  EXPECT_FALSE(GameController::HasInstance());
}

TEST(GameScene, FireworksBurstEachTimeTheyAreShown) {
  World world;
  GameObject* object = world.CreateGameObject("Fireworks");
  auto* burst = object->AddComponent<ParticleEffect>();
  object->AddComponent<Fireworks>();
  object->SetActive(false);
  const std::uint32_t before = burst->PlayCount();
  object->SetActive(true);
  EXPECT_TRUE(burst->IsPlaying());
  EXPECT_EQ(burst->PlayCount(), before + 1);
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(burst->PlayCount(), before + 2);
}

}  // namespace
