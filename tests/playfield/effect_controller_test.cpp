// The effect pools: sizes from the level, rotation, empty pools, the collect sound.
#include <set>

#include "levels/model_level.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/render/particle_effect.h"
#include "playfield/effect_controller.h"
#include "playfield_test_support.h"

namespace {
using namespace playfield_test;

// These tests start a controller for chosen budgets, play effects and read back which pool entry
// was used, where and how often. Bounces and crystals have separate pools, each with its own index
// that moves on with a play and wraps at the pool's end. The level must be current before the
// first frame, because the pools take their sizes from it.
class EffectControllerTest : public PlayfieldTest {
 protected:
  // A controller started for a level with this bounce budget and crystal count.
  EffectController* Make(World& world, int maxBounce, int minCrystal) {
    auto level = std::make_shared<LevelData>();
    level->maxBounce = maxBounce;
    level->minCrystal = minCrystal;
    ModelLevel::CurrentLevel() = level;
    GameObject* o = world.CreateGameObject("EffectController");
    // On the controller's own object, where the collect sound is played; tests read the plays back
    // through audio_.
    audio_ = o->AddComponent<AudioSource>();
    auto* controller = o->AddComponent<EffectController>();
    world.RunFrame(kFrame);
    return controller;
  }
  // Belongs to the world last given to Make, so it may be read only while that world lives.
  AudioSource* audio_ = nullptr;
};

TEST_F(EffectControllerTest, PoolSizesAreTheLevelsBudgetsCappedAtTen) {
  struct Case {
    int maxBounce, minCrystal, hitPool, crystalPool;
  };
  // Each pool is capped by itself: 4 stays 4 while 25 becomes 10, then 12 becomes 10 while 3 stays
  // 3. Exactly ten is kept, and a negative count gives an empty pool.
  const Case cases[] = {{4, 25, 4, 10}, {12, 3, 10, 3}, {10, 10, 10, 10}, {0, -2, 0, 0}};
  for (const Case& c : cases) {
    // A new world for each case, so the count below holds no effects from the case before.
    World world;
    EffectController* controller = Make(world, c.maxBounce, c.minCrystal);
    EXPECT_EQ(controller->HitPoolSize(), c.hitPool) << c.maxBounce;
    EXPECT_EQ(controller->CrystalPoolSize(), c.crystalPool) << c.minCrystal;
    EXPECT_NE(controller->CrushEffect(), nullptr);
    // The one extra is the crush effect, which exists even when both pools are empty. The largest
    // total is therefore 10 + 10 + 1 = 21.
    EXPECT_EQ(world.CountObjectsOfType<ParticleEffect>(), c.hitPool + c.crystalPool + 1);
    EXPECT_LE(world.CountObjectsOfType<ParticleEffect>(), 21);
  }
}

TEST_F(EffectControllerTest, BouncesUseThePoolInRotation) {
  World world;
  EffectController* controller = Make(world, 4, 1);
  ASSERT_EQ(controller->HitPoolSize(), 4);
  // The x coordinate marks the play, so an entry's position tells which call used it last.
  for (int i = 0; i < 5; ++i) controller->PlayHitEffect({float(i), 1, 0});
  // The fifth counted bounce replays the first entry, at the fifth place.
  EXPECT_EQ(controller->HitEffect(0)->PlayCount(), 2u);
  EXPECT_EQ(controller->HitEffect(0)->gameObject()->Position(), Vec3(4, 1, 0));
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(controller->HitEffect(i)->PlayCount(), 1u) << i;
    EXPECT_EQ(controller->HitEffect(i)->gameObject()->Position(), Vec3(float(i), 1, 0)) << i;
    EXPECT_TRUE(controller->HitEffect(i)->IsPlaying()) << i;
  }
  // Five plays over four entries leave the index at 1, the entry that is next in turn.
  EXPECT_EQ(controller->HitEffectIndex(), 1);
  EXPECT_EQ(controller->CrystalEffect(0)->PlayCount(), 0u) << "the pools are separate";
}

TEST_F(EffectControllerTest, TwoBouncesInOneStepPlayTwoEntries) {
  World world;
  // No frame runs between the two plays. If they shared an entry, the second would move the first
  // effect away from x = 1.
  EffectController* controller = Make(world, 10, 0);
  controller->PlayHitEffect({1, 0, 0});
  controller->PlayHitEffect({2, 0, 0});
  EXPECT_TRUE(controller->HitEffect(0)->IsPlaying());
  EXPECT_TRUE(controller->HitEffect(1)->IsPlaying());
  EXPECT_EQ(controller->HitEffect(0)->gameObject()->Position().x, 1);
  EXPECT_EQ(controller->HitEffect(1)->gameObject()->Position().x, 2);
}

TEST_F(EffectControllerTest, AnEmptyPoolIsNeverPlayedFrom) {
  World world;
  // Made before the controller, so errors logged while it starts are counted too.
  LogCapture log;
  EffectController* controller = Make(world, 0, 0);
  controller->PlayHitEffect({1, 1, 0});
  controller->PlayHitEffect({1, 1, 0});
  // With no entries there is nothing to step through, and wrapping by a size of 0 would divide by
  // zero. The index has to stay put.
  EXPECT_EQ(controller->HitEffectIndex(), 0);
  controller->PlayCrystalEffect({1, 1, 0});
  EXPECT_EQ(controller->CrystalEffectIndex(), 0);
  EXPECT_EQ(audio_->OneShotCount(), 1u) << "the collect sound still plays";
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(EffectControllerTest, CrystalEffectsRotateAndPlayTheCollectSoundEachTime) {
  World world;
  EffectController* controller = Make(world, 3, 2);
  controller->m_AudioEat = "eat";
  std::set<ParticleEffect*> played;
  for (int i = 0; i < 3; ++i) {
    // Read before the play, which moves the index on to the next entry.
    const int index = controller->CrystalEffectIndex();
    controller->PlayCrystalEffect({0, float(i), 0});
    played.insert(controller->CrystalEffect(index));
  }
  // The set drops repeats: the three plays use entries 0, 1 and 0, which are two different
  // effects.
  EXPECT_EQ(played.size(), 2u);
  EXPECT_EQ(controller->CrystalEffect(0)->PlayCount(), 2u);
  EXPECT_EQ(controller->CrystalEffect(1)->PlayCount(), 1u);
  EXPECT_EQ(audio_->OneShotCount(), 3u);
  EXPECT_EQ(audio_->LastClip(), "eat");
}

TEST_F(EffectControllerTest, WithoutALevelModelThePoolsStayEmpty) {
  World world;
  ModelLevel::CurrentLevel() = nullptr;
  LogCapture log;
  // Built by hand because Make would set a level and add a sound source, and this case needs
  // neither.
  GameObject* o = world.CreateGameObject("EffectController");
  auto* controller = o->AddComponent<EffectController>();
  world.RunFrame(kFrame);
  EXPECT_EQ(controller->HitPoolSize(), 0);
  EXPECT_EQ(controller->CrystalPoolSize(), 0);
  // One error for the missing level, not one for each pool.
  EXPECT_EQ(log.ErrorCount(), 1);
  // Nothing is checked after these calls; the test passes if they return without a crash.
  controller->PlayHitEffect({});
  controller->PlayCrystalEffect({});  // no sound source either: nothing happens
}
}  // namespace
