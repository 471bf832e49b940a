#include "round/game_value.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "playfield/crystal.h"
#include "playfield/entity.h"
#include "playfield/obstacle.h"

TEST(GameValue, GetCrystalsKeepsOnlyLiveCrystalsInListOrder) {
  World world;
  GameValue::Current().Entities.clear();
  EXPECT_TRUE(GameValue::Current().GetCrystals().empty());  // a level without anything

  auto add = [&](auto* component) {
    GameValue::Current().Entities.emplace_back(component);
    return component;
  };
  Crystal* a = add(world.CreateGameObject("a")->AddComponent<Crystal>());
  add(world.CreateGameObject("wall")->AddComponent<Obstacle>());
  Crystal* b = add(world.CreateGameObject("b")->AddComponent<Crystal>());
  Entity* gone = add(world.CreateGameObject("gone")->AddComponent<Entity>());
  Crystal* c = add(world.CreateGameObject("c")->AddComponent<Crystal>());
  EXPECT_EQ(GameValue::Current().GetCrystals(), (std::vector<Crystal*>{a, b, c}));

  // Entries whose objects are gone stay in the list and are skipped; so are destroyed crystals.
  world.Destroy(gone->gameObject());
  world.Destroy(b->gameObject());
  world.RunFrame(0.0);
  EXPECT_EQ(GameValue::Current().GetCrystals(), (std::vector<Crystal*>{a, c}));

  // A collected crystal removes itself from the list: the next call sees it at once.
  std::erase(GameValue::Current().Entities, Ref<Entity>(a));
  EXPECT_EQ(GameValue::Current().GetCrystals(), (std::vector<Crystal*>{c}));
  std::erase(GameValue::Current().Entities, Ref<Entity>(c));
  EXPECT_TRUE(GameValue::Current().GetCrystals().empty());
  GameValue::Current().Entities.clear();
}
