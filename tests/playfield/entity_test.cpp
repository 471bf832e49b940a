// Sizing and turning placed objects against their template's natural size.
#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "playfield/entity.h"
#include "playfield/obstacle.h"
#include "playfield_test_support.h"

namespace {
using namespace playfield_test;
using EntityTest = PlayfieldTest;

TEST_F(EntityTest, ScaleDividesTheTargetByTheDefaultSize) {
  struct Case {
    const char* tmpl;
    Vec2 target;
    Vec3 scale;
  };
  const Case cases[] = {
      {"obstacle-square", {2, 1}, {2, 1, 1}},        // twice the default on x only
      {"obstacle-square", {0.75f, 0.75f}, {0.75f, 0.75f, 1}},
      {"obstacle-rect", {1.5f, 0.75f}, {0.75f, 0.75f, 1}},  // default 2 by 1
      {"crystal", {0.5f, 0.25f}, {0.5f, 0.25f, 1}},
  };
  for (const Case& c : cases) {
    World world;
    GameObject* o = Spawn(c.tmpl);
    ASSERT_NE(o, nullptr);
    o->SetLocalScale({5, 5, 5});  // replaced whole, z included
    o->GetComponent<Entity>()->Scale(c.target);
    EXPECT_EQ(o->LocalScale(), c.scale) << c.tmpl;
  }
}

TEST_F(EntityTest, RotateTurnsCounterClockwiseAndZeroChangesNothing) {
  World world;
  GameObject* o = Spawn("obstacle-triangle", {1, 2, 0});
  ASSERT_NE(o, nullptr);
  auto* entity = o->GetComponent<Entity>();
  entity->Rotate(0.0f);
  EXPECT_EQ(o->Rotation(), 0.0f);
  entity->Rotate(90.0f);
  EXPECT_FLOAT_EQ(o->Rotation(), 90.0f);
  // A quarter turn counter-clockwise takes the triangle's apex (0, 0.5) to the left.
  const Vec2 apex = o->TransformPoint({0, 0.5f});
  EXPECT_NEAR(apex.x, 0.5f, 1e-5);
  EXPECT_NEAR(apex.y, 2.0f, 1e-5);
  entity->Rotate(-30.0f);  // turns add up
  EXPECT_FLOAT_EQ(o->Rotation(), 60.0f);
  entity->Rotate(0.0f);
  EXPECT_FLOAT_EQ(o->Rotation(), 60.0f);
}

TEST_F(EntityTest, TemplateWithAZeroDefaultSizeIsRefused) {
  World world;
  LogCapture log;
  Template tmpl{"test/zero-size", std::make_shared<const nlohmann::json>(nlohmann::json::parse(
                                      R"({"components": [{"type": "Obstacle", "fields": {"defaultSize": [0, 1]}}]})"))};
  EXPECT_EQ(Instantiate(tmpl, {}), nullptr);
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("defaultSize"));

  // Set from code it is not scaled to infinity either.
  GameObject* o = world.CreateGameObject("coded");
  auto* entity = o->AddComponent<Entity>();
  entity->defaultSize = {0, 1};
  entity->Scale({1, 1});
  EXPECT_EQ(o->LocalScale(), Vec3::One());
  EXPECT_EQ(log.ErrorCount(), 2);
}
}  // namespace
