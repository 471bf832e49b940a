// Every object and effect template the levels use instantiates cleanly and carries what its kind needs.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "scenes/game_setup.h"
#include "platform/base/log.h"
#include "platform/render/particle_effect.h"
#include "platform/render/trail_renderer.h"
#include "playfield/ball_controller.h"
#include "platform/render/sprite_renderer.h"
#include "playfield/brick.h"
#include "playfield/crystal.h"
#include "playfield/entity.h"
#include "playfield/fake_entity.h"
#include "playfield/hole.h"
#include "playfield/obstacle.h"
#include "playfield/portal.h"
#include "playfield_test_support.h"

namespace {
using namespace playfield_test;

// Checks the shipped JSON templates by instantiating each one in a world and looking at what comes
// out. One sweep runs whole folders and looks for refused templates and logged errors; the other
// tests spawn by name and check components, references and sizes against the kind of object.
// Names() reads the folders on disk, so a new file joins the sweeps by itself, while the table of
// kinds and the lists of required names are kept by hand. SetUp registers the component types
// before a template is loaded.
class TemplatesTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    RegisterGameComponents();
  }
  // Gives file stems such as "hole" for hole.json, without descending into subfolders. Directory
  // order is unspecified, so the sort keeps failures in the same order on every machine. A missing
  // folder throws instead of giving an empty list.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZORBLUX_SOURCE_ASSETS) + "/" + folder))
      if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(TemplatesTest, EveryObjectAndEffectTemplateInstantiatesWithoutError) {
  std::set<std::string> found;
  for (const char* folder : {"Prefabs/Objects", "Prefabs/Effects"}) {
    for (const std::string& name : Names(folder)) {
      const std::string path = std::string(folder) + "/" + name;
      // A fresh world for each template, so objects and starts of one cannot disturb the next.
      World world;
      // Opened before the load, so that errors logged while the template is read count as well as
      // those from instantiation and the frames.
      LogCapture log;
      auto tmpl = Resources::LoadTemplate(path);
      ASSERT_NE(tmpl, nullptr) << path;
      EXPECT_NE(Instantiate(*tmpl, {0, 0, 0}), nullptr) << path;
      // Their starts run too (bricks copy their bursts, decorations drop their entity). The ball's
      // start reads the player's data, which is not this test's business.
      if (name != "ball")
        for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);
      // An object can come back although something was logged on the way, so a non-null result is
      // not enough. Lines below the error level are let through.
      for (const LogLine& l : log.Lines())
        if (l.level == LogLevel::Error) ADD_FAILURE() << path << ": " << l.text;
      found.insert(path);
    }
  }
  // The sweep alone would pass with a file missing, because it only visits what it finds. These
  // names are the ones that must exist.
  for (const char* name : {"ball", "obstacle-square", "obstacle-rect", "obstacle-circle", "obstacle-triangle",
                           "obstacle-rounded", "brick-1", "brick-2", "brick-3", "crystal", "hole", "portal",
                           "deco-cell", "deco-virus"})
    EXPECT_EQ(found.count(std::string("Prefabs/Objects/") + name), 1u) << name;
  for (const char* name : {"ball-effect", "hit", "crystal-effect"})
    EXPECT_EQ(found.count(std::string("Prefabs/Effects/") + name), 1u) << name;
}

TEST_F(TemplatesTest, EachKindCarriesItsColliderEntityAndLooks) {
  enum class Kind { Obstacle, Brick, Crystal, Hole, Portal, Deco };
  const std::map<std::string, Kind> kinds = {
      {"obstacle-square", Kind::Obstacle}, {"obstacle-rect", Kind::Obstacle},
      {"obstacle-circle", Kind::Obstacle}, {"obstacle-triangle", Kind::Obstacle},
      {"obstacle-rounded", Kind::Obstacle}, {"brick-1", Kind::Brick},
      {"brick-2", Kind::Brick},           {"brick-3", Kind::Brick},
      {"crystal", Kind::Crystal},          {"hole", Kind::Hole},
      {"portal", Kind::Portal},            {"deco-cell", Kind::Deco},
      {"deco-virus", Kind::Deco},
  };
  for (const auto& [name, kind] : kinds) {
    World world;
    GameObject* o = Spawn(name);
    ASSERT_NE(o, nullptr) << name;
    // Looked up before any frame has run: decorations drop their entity when they start, so a
    // frame here would make this null for them.
    auto* entity = o->GetComponent<Entity>();
    ASSERT_NE(entity, nullptr) << name;
    EXPECT_NE(entity->defaultSize.x, 0.0f) << name;
    EXPECT_NE(entity->defaultSize.y, 0.0f) << name;
    auto* look = o->GetComponent<SpriteRenderer>();
    ASSERT_NE(look, nullptr) << name;
    EXPECT_FALSE(look->sprite.empty()) << name;
    EXPECT_EQ(look->size, entity->defaultSize) << name << ": drawn at its natural size";
    auto* collider = o->GetComponent<Collider2D>();
    switch (kind) {
      case Kind::Obstacle:
      case Kind::Brick: {
        ASSERT_NE(collider, nullptr) << name;
        EXPECT_FALSE(collider->isTrigger) << name;
        auto* obstacle = o->GetComponent<Obstacle>();
        ASSERT_NE(obstacle, nullptr) << name;
        EXPECT_EQ(obstacle->spriteOrigin, look->sprite) << name;
        EXPECT_FALSE(obstacle->glowSprite.empty()) << name;
        // The obstacle has to refer to the renderer on its own object, or a sprite change made
        // through it would show somewhere else.
        EXPECT_EQ(obstacle->sprite.Get(), look) << name;
        if (kind == Kind::Brick) {
          auto* brick = o->GetComponent<Brick>();
          ASSERT_NE(brick, nullptr) << name;
          // The digit at the end of the name is the expected durability: for "brick-3", '3' - '0'
          // gives 3. This holds for single digits only.
          EXPECT_EQ(brick->durability, name.back() - '0') << name;
        }
        break;
      }
      case Kind::Crystal:
      case Kind::Hole:
      case Kind::Portal:
        ASSERT_NE(collider, nullptr) << name;
        EXPECT_TRUE(collider->isTrigger) << name;
        // The casts give the three branches one common type, which the conditional operator needs.
        // Casting a null pointer keeps it null, so a missing component still fails here.
        EXPECT_NE(kind == Kind::Crystal ? static_cast<Entity*>(o->GetComponent<Crystal>())
                  : kind == Kind::Hole  ? static_cast<Entity*>(o->GetComponent<Hole>())
                                        : static_cast<Entity*>(o->GetComponent<Portal>()),
                  nullptr)
            << name;
        // Works both ways: the portal must carry the tag, and the crystal and the hole must not.
        EXPECT_EQ(o->CompareTag("portal"), kind == Kind::Portal) << name;
        break;
      case Kind::Deco:
        EXPECT_EQ(collider, nullptr) << name;
        EXPECT_NE(o->GetComponent<FakeEntity>(), nullptr) << name;
        break;
    }
  }
}

TEST_F(TemplatesTest, TheBallTemplateLinksItsTrailSpinAndLook) {
  World world;
  GameObject* o = Spawn("ball", {0, -4, 0});
  ASSERT_NE(o, nullptr);
  auto* ball = o->GetComponent<BallController>();
  ASSERT_NE(ball, nullptr);
  EXPECT_NE(o->GetComponent<Rigidbody2D>(), nullptr);
  EXPECT_NE(o->GetComponent<CircleCollider2D>(), nullptr);
  EXPECT_TRUE(ball->trail);
  // No frame is run in this test, so these are the links as the template sets them, before the
  // ball's start can touch them.
  EXPECT_EQ(ball->bounder.Get(), o->FindChild("Bounder"));
  ASSERT_TRUE(ball->spriteBall);
  EXPECT_EQ(ball->spriteBall->sprite, ball->spriteBallDefault);
}

TEST_F(TemplatesTest, EffectTemplatesCarryAParticleEffect) {
  World world;
  for (const std::string& name : Names("Prefabs/Effects")) {
    // The slash in the name makes Spawn take it as a full template path instead of putting the
    // objects folder in front.
    GameObject* o = Spawn("Prefabs/Effects/" + name);
    ASSERT_NE(o, nullptr) << name;
    auto* effect = o->GetComponent<ParticleEffect>();
    ASSERT_NE(effect, nullptr) << name;
    EXPECT_GT(effect->burstCount, 0) << name;
    EXPECT_GT(effect->lifetime, 0.0f) << name;
  }
}
}  // namespace
