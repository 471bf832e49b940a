// Systems made while the world's systems take their fixed step (a first tween started from a contact
// report makes the tween system) join the walk instead of invalidating it.
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace {

template <int N>
struct Counting : WorldSystem {
  explicit Counting(World&) {}
  void FixedStep(float) override { ++steps; }
  int steps = 0;
};

struct Spawner : WorldSystem {
  explicit Spawner(World& w) : world(w) {}
  void FixedStep(float) override {
    // Enough new systems to make the list grow past its capacity.
    world.System<Counting<1>>();
    world.System<Counting<2>>();
    world.System<Counting<3>>();
    world.System<Counting<4>>();
    world.System<Counting<5>>();
  }
  World& world;
};

TEST(WorldFixedStep, ASystemMadeDuringTheStepJoinsIt) {
  World world;
  world.System<Spawner>();
  world.RunFrame(0.02);  // one fixed step
  ASSERT_NE(world.FindSystem<Counting<5>>(), nullptr);
  EXPECT_EQ(world.FindSystem<Counting<1>>()->steps, 1);
  EXPECT_EQ(world.FindSystem<Counting<5>>()->steps, 1);
  world.RunFrame(0.02);
  EXPECT_EQ(world.FindSystem<Counting<5>>()->steps, 2);
}

}  // namespace
