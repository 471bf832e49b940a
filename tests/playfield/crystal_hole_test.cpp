// Collecting crystals (once each) and falling into holes.
#include "levels/model_level.h"
#include "platform/audio/audio_source.h"
#include "play/game_controller.h"
#include "playfield/crystal.h"
#include "playfield/effect_controller.h"
#include "playfield/hole.h"
#include "ball_fixture.h"
#include "playfield_test_support.h"

namespace {
using namespace playfield_test;

// The tests here share one setup: a round in which two crystals and five bounces remain, objects
// placed from templates, and a ball from the fixture. A test then either calls a trigger handler
// directly or moves kinematic bodies and lets the physics report the entry, and reads the outcome
// from GameValue, the effect pools or the controller's state. The world is a member, so it exists
// before SetUp runs and the counters are written to its round.
class CrystalHoleTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    auto level = std::make_shared<LevelData>();
    level->maxBounce = 5;
    level->minCrystal = 2;
    ModelLevel::CurrentLevel() = level;
    // These repeat the level's numbers because no builder runs here to copy them. They don't
    // follow what a test places: with a single crystal on the field the counter still starts at 2.
    GameValue::Current().CrystalRemain = 2;
    GameValue::Current().BounceRemain = 5;
  }
  // Places an object from its template and lists it, as the builder does.
  static Entity* Place(const std::string& name, Vec2 at) {
    // The lookup by base type finds the template's own component, so a caller may cast the result
    // to Crystal when the template is one.
    GameObject* o = Spawn(name, {at, 0});
    if (o == nullptr) return nullptr;
    auto* entity = o->GetComponent<Entity>();
    GameValue::Current().Entities.emplace_back(entity);
    return entity;
  }
  // Hands back two components of one object: the controller as the result, its sound source
  // through the reference. Callers run a frame before they ask for an effect.
  static EffectController* MakeEffects(World& world, AudioSource*& audio) {
    GameObject* o = world.CreateGameObject("EffectController");
    audio = o->AddComponent<AudioSource>();
    return o->AddComponent<EffectController>();
  }
  World world;  // the test's, with a fresh round
};

TEST_F(CrystalHoleTest, ACollectedCrystalLeavesTheListCountsOnceAndPlaysItsEffect) {
  AudioSource* audio = nullptr;
  EffectController* effects = MakeEffects(world, audio);
  effects->m_AudioEat = "eat";
  Entity* first = Place("crystal", {0, 1});
  Entity* second = Place("crystal", {0, -1});
  // An entity that is no crystal, so the list and its crystals differ in number: 3 and 2 now, 2
  // and 1 after one is collected.
  Place("obstacle-square", {2, 2});
  // Turns false once the object is destroyed, so it can be tested when the raw pointer no longer
  // may be used.
  Ref<GameObject> firstObject(first->gameObject());
  TestBall b(world, {0, 0});
  world.RunFrame(kFrame);
  ASSERT_EQ(GameValue::Current().GetCrystals().size(), 2u);

  auto* crystal = static_cast<Crystal*>(first);
  Collider2D& ball = *b.ball->GetComponent<Collider2D>();
  // Called by hand, without a physics step, so the ball can stay at the origin.
  crystal->OnTriggerEnter2D(ball);
  EXPECT_EQ(GameValue::Current().CrystalRemain, 1);
  EXPECT_EQ(GameValue::Current().Entities.size(), 2u);
  ASSERT_EQ(GameValue::Current().GetCrystals().size(), 1u) << "the next motion step sees one crystal fewer";
  EXPECT_EQ(GameValue::Current().GetCrystals()[0], second);
  EXPECT_EQ(effects->CrystalEffect(0)->gameObject()->Position(), Vec3(0, 1, 0));
  EXPECT_TRUE(effects->CrystalEffect(0)->IsPlaying());
  EXPECT_EQ(audio->OneShotCount(), 1u);
  EXPECT_EQ(audio->LastClip(), "eat");

  // A second entry before the object is gone does not count again.
  crystal->OnTriggerEnter2D(ball);
  // The crystal can still be asked because its object lasts until the next frame; after that frame
  // the pointer must not be used.
  EXPECT_TRUE(crystal->Collected());
  EXPECT_EQ(GameValue::Current().CrystalRemain, 1);
  EXPECT_EQ(audio->OneShotCount(), 1u);
  // The pool has two entries for two crystals. A second play would have taken entry 1.
  EXPECT_EQ(effects->CrystalEffect(1)->PlayCount(), 0u);
  world.RunFrame(kFrame);
  EXPECT_FALSE(firstObject);
}

TEST_F(CrystalHoleTest, TwoCollidersEnteringInOneStepCollectTheCrystalOnce) {
  Entity* crystal = Place("crystal", {0, 1});
  Ref<GameObject> crystalObject(crystal->gameObject());
  TestBall b(world, {0, -1});
  GameObject* other = world.CreateGameObject("other");
  other->SetPosition({0, 3, 0});
  auto* otherBody = other->AddComponent<Rigidbody2D>();
  otherBody->bodyType = BodyType::Kinematic;
  other->AddComponent<CircleCollider2D>()->radius = 0.25f;
  // Both bodies start two units from the crystal, so this frame has no overlap and the entries
  // come later.
  world.RunFrame(kFrame);

  // Both moves are set before time runs on, so both circles of radius 0.25 reach the crystal in
  // the same step. Counting each of them would bring the counter from 2 to 0.
  b.body->MovePosition({0, 1});
  otherBody->MovePosition({0, 1.1f});
  RunSeconds(world, 0.05);
  EXPECT_EQ(GameValue::Current().CrystalRemain, 1);
  EXPECT_FALSE(crystalObject);
  EXPECT_TRUE(GameValue::Current().Entities.empty());
}

TEST_F(CrystalHoleTest, AHoleLosesTheLevelOnlyWhileRunning) {
  // No level is ready for this controller, so it builds nothing and waits in Begin.
  GameValue::Current().LevelOrder = ModelLevel::CurrentLevel()->levelOrder + 1;
  GameObject* controllerObject = world.CreateGameObject("GameController");
  auto* controller = controllerObject->AddComponent<GameController>();
  Place("hole", {0, 2});
  TestBall b(world, {0, 0});
  world.RunFrame(kFrame);
  ASSERT_EQ(controller->CurrentState(), GameState::Begin);

  // Waiting for a launch, the ball in the hole changes nothing.
  b.body->MovePosition({0, 2});
  RunSeconds(world, 0.05);
  EXPECT_EQ(controller->CurrentState(), GameState::Begin);

  // Out and back in while running: lost.
  b.body->MovePosition({0, 0});
  RunSeconds(world, 0.05);
  // The ball is outside the hole when the state changes, so a loss can only come from entering
  // again.
  controller->Begin();
  b.ball->DeActive();  // the test moves the body itself
  RunSeconds(world, 0.05);
  ASSERT_EQ(controller->CurrentState(), GameState::Running);
  b.body->MovePosition({0, 2});
  RunSeconds(world, 0.05);
  EXPECT_EQ(controller->CurrentState(), GameState::Lose);
}

TEST_F(CrystalHoleTest, TheCrushEffectPlaysWhereTheBallIs) {
  AudioSource* audio = nullptr;
  EffectController* effects = MakeEffects(world, audio);
  TestBall b(world, {1.5f, -2});
  world.RunFrame(kFrame);
  // No place is passed in: the controller finds the ball through GameValue.Ball, which TestBall
  // has set.
  effects->PlayCrushEffect();
  ASSERT_NE(effects->CrushEffect(), nullptr);
  EXPECT_TRUE(effects->CrushEffect()->IsPlaying());
  EXPECT_EQ(effects->CrushEffect()->gameObject()->Position(), Vec3(1.5f, -2, 0));

  // Without a ball nothing is played.
  effects->CrushEffect()->Stop();
  world.Destroy(b.ball->gameObject());
  world.RunFrame(kFrame);
  effects->PlayCrushEffect();
  // The effect was stopped above, so it would play here only if the last call had started it.
  EXPECT_FALSE(effects->CrushEffect()->IsPlaying());
}
}  // namespace
