// The game clock: fixed steps from the accumulator, time scale, routines and timers.
#include <gtest/gtest.h>

#include "platform/backend/headless_backend.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace {
// Counts the calls the world makes to the two update hooks. The tests compare the counts with the
// time they fed to RunFrame, so fixed steps and drawn frames can be told apart.
class StepCounter : public Component {
 public:
  int fixedSteps = 0;
  int frames = 0;
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override { ++frames; }
};

// Copies the counter's totals at the moment its one second wait ends. Both copies start at -1
// because 0 is a possible count, so -1 can only mean the wait is still running. The counter
// pointer is read after the wait, so it must be set before then.
class Waiter : public Component {
 public:
  int fixedStepsAtEnd = -1;
  int framesAtEnd = -1;
  bool firstStepRan = false;
  StepCounter* counter = nullptr;
  Routine WaitOneSecond() {
    firstStepRan = true;
    co_await WaitForSeconds{1.0f};
    fixedStepsAtEnd = counter->fixedSteps;
    framesAtEnd = counter->frames;
  }
};

struct ScaleCase {
  float scale;
  // An upper bound: the loop leaves as soon as the wait ends. At scale 0.05 one game second takes
  // 60 / 0.05 = 1200 frames, so 1300 leaves some slack.
  int frames;           // frames run
  bool finished;        // the 1 s wait is over
  int expectedFixed;    // fixed steps when it finished
};

class ClockScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ClockScaleTest, OneSecondWaitOnScaledClock) {
  const ScaleCase c = GetParam();
  World world;
  Time::SetTimeScale(c.scale);
  GameObject* o = world.CreateGameObject("o");
  auto* counter = o->AddComponent<StepCounter>();
  auto* waiter = o->AddComponent<Waiter>();
  waiter->counter = counter;
  waiter->StartRoutine(waiter->WaitOneSecond());
  EXPECT_TRUE(waiter->firstStepRan) << "the first step runs at once";
  for (int i = 0; i < c.frames && waiter->framesAtEnd < 0; ++i) world.RunFrame(HeadlessBackend::kFrameSeconds);
  // The scale 0 case has to return here, since the frame estimate further down divides by the
  // scale.
  if (!c.finished) {
    EXPECT_EQ(waiter->framesAtEnd, -1);
    EXPECT_EQ(counter->fixedSteps, 0);
    return;
  }
  ASSERT_GE(waiter->framesAtEnd, 0);
  EXPECT_NEAR(waiter->framesAtEnd, static_cast<int>(60 / c.scale), 1);
  EXPECT_NEAR(waiter->fixedStepsAtEnd, c.expectedFixed, 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, ClockScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 100, true, 50}, ScaleCase{0.05f, 1300, true, 50},
                                           ScaleCase{0.0f, 2000, false, 0}));

TEST(ClockTest, FixedStepsComeFromTheAccumulator) {
  World world;
  auto* counter = world.CreateGameObject("o")->AddComponent<StepCounter>();
  // Sixty frames of 1/60 s add up to one second, and 50 steps in it make a step 0.02 s long. A
  // frame is shorter than a step, so some frames run none: 0.0167 s is too little after the first,
  // 0.0333 s after the second pays for one.
  for (int i = 0; i < 60; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(counter->fixedSteps, 50);
  // A long frame runs several steps in one go; a frame over the cap counts only the cap.
  world.RunFrame(0.1);
  EXPECT_EQ(counter->fixedSteps, 55);
  world.RunFrame(5.0);
  // A third of a second holds 16 whole steps of 0.02 s (0.333 / 0.02 = 16.7); without the cap, 5 s
  // would run 250.
  EXPECT_EQ(counter->fixedSteps, 55 + 16);  // capped at a third of a second
}

TEST(ClockTest, StepLengthCanChangeWhileRunning) {
  World world;
  auto* counter = world.CreateGameObject("o")->AddComponent<StepCounter>();
  // Slow motion: 0.001 s steps at scale 0.05 keep about fifty steps a real second.
  Time::SetTimeScale(0.05f);
  Time::SetFixedDeltaTime(0.001f);
  const int before = counter->fixedSteps;
  // Each frame adds 0.05 / 60 s of game time, so the 60 frames give 0.05 s, which is 50 steps of
  // 0.001 s.
  for (int i = 0; i < 60; ++i) world.RunFrame(1.0 / 60);
  EXPECT_NEAR(counter->fixedSteps - before, 50, 1);
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.001f);
}

TEST(ClockTest, ScaleZeroStopsScaledTimeButNotFrames) {
  World world;
  auto* counter = world.CreateGameObject("o")->AddComponent<StepCounter>();
  Time::SetTimeScale(0);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_GT(Time::UnscaledDeltaTime(), 0.0f);
  EXPECT_EQ(counter->frames, 1);
  EXPECT_EQ(counter->fixedSteps, 0);
}

class Frames : public Component {
 public:
  std::vector<uint64_t> seen;
  Routine EveryFrame(int n) {
    for (int i = 0; i < n; ++i) {
      seen.push_back(Time::FrameCount());
      co_await NextFrame{};
    }
  }
};

TEST(RoutineTest, NextFrameResumesOncePerFrameAndEndsWithItsComponent) {
  World world;
  GameObject* o = world.CreateGameObject("o");
  auto* f = o->AddComponent<Frames>();
  f->StartRoutine(f->EveryFrame(100));
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  // Frame 0 is recorded inside StartRoutine, before any frame has run; the two frames then add one
  // entry each.
  EXPECT_EQ(f->seen, (std::vector<uint64_t>{0, 1, 2}));
  o->SetActive(false);  // deactivation ends the routine
  o->SetActive(true);
  world.RunFrame(1.0 / 60);
  // Switching the object back on does not revive the routine, so the third frame adds nothing.
  EXPECT_EQ(f->seen.size(), 3u);
  RoutineId id = f->StartRoutine(f->EveryFrame(100));
  world.Destroy(o);
  world.RunFrame(1.0 / 60);
  // The object has been destroyed, so the routine is looked up in the world by its id and no
  // longer through f.
  EXPECT_FALSE(world.IsRoutineRunning(id));
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST(RoutineTest, StopRoutineStopsOnlyThatOne) {
  World world;
  auto* f = world.CreateGameObject("o")->AddComponent<Frames>();
  RoutineId a = f->StartRoutine(f->EveryFrame(10));
  RoutineId b = f->StartRoutine(f->EveryFrame(10));
  f->StopRoutine(a);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(world.IsRoutineRunning(a));
  EXPECT_TRUE(world.IsRoutineRunning(b));
  EXPECT_EQ(f->seen.size(), 3u);  // two first steps, then b once
}

TEST(TimerTest, OneShotRepeatingAndCancelOnScaledClock) {
  World world;
  auto* owner = world.CreateGameObject("o")->AddComponent<StepCounter>();
  int once = 0, repeats = 0, cancelled = 0;
  owner->Invoke(0.1f, [&] { ++once; });
  owner->InvokeRepeating(0.5f, 0.5f, [&] { ++repeats; });
  TimerId c = owner->Invoke(0.2f, [&] { ++cancelled; });
  owner->CancelInvoke(c);
  // Five frames reach 0.083 s, short of the 0.1 s delay; the sixth reaches it.
  for (int i = 0; i < 5; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(once, 0);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(once, 1);
  Time::SetTimeScale(0);
  for (int i = 0; i < 600; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(repeats, 0) << "timers stand still at scale 0";
  Time::SetTimeScale(1);
  for (int i = 0; i < 120; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(repeats, 4);  // due at 0.5, 1.0, 1.5 and 2.0; the clock is at 2.1
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
  world.Destroy(owner->gameObject());
  // These frames take the clock from 2.1 to 4.1 s, where a surviving timer would fire four more
  // times, from 2.5 to 4.0.
  for (int i = 0; i < 120; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(repeats, 4) << "a timer ends with its component";
}
}  // namespace
