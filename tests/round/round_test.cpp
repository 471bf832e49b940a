/*
 * Plays rounds by calling their methods directly, with no ball or scene, and checks the phase, the
 * counters, the stars and the events told to subscribers. A table of short scripts covers the
 * rules of winning, losing, reviving and timing. The tests after it cover launch records across a
 * revive, a loading phase that a listener holds open, subscriptions that change while an event is
 * being told, and the separation of rounds and sessions. Budgets and crystal counts are set before
 * Start, which leaves them as they are.
 */
#include "round/round.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "round/constants.h"
#include "round/game_session.h"
#include "round/round_subscription.h"

namespace {

// One step of a script played on a round with no scene at all.
enum class Op { Launch, Bounce, Crystal, Step, Decide, Revive, Hole };

struct Step {
  Op op;
  float seconds = 0.0f;  // Step
};

// One script with its expected end. An empty outcome means the round must still be waiting or
// running, and bounceRemain may be -1, since the bounce beyond the budget is counted too.
struct Case {
  const char* name;
  int budget;
  int crystals;
  std::vector<Step> script;
  std::optional<GameState> outcome;  // the phase the round ends in, when decided
  int bounceRemain;
  int stars;  // of the time, against milestones 1 s and 2 s
  std::vector<RoundEventType> events;
};

using E = RoundEventType;

// The round's rules as the controller applies them: a decision ends the running attempt in its phase.
void Play(Round& round, const std::vector<Step>& script) {
  for (const Step& s : script) {
    switch (s.op) {
      case Op::Launch:
        round.Launch(LaunchRecord{});
        round.Begin();
        break;
      case Op::Bounce: round.Bounce({0, 0, 0}); break;
      case Op::Crystal: round.TakeCrystal({0, 0, 0}); break;
      case Op::Step: round.Step(s.seconds); break;
      case Op::Decide:
        // Decision only reports; the phase changes when Win or Lose is called here. With nothing
        // decided it is empty and the step does nothing, as when bounces came before the launch.
        if (const std::optional<GameState> d = round.Decision()) *d == GameState::Win ? round.Win() : round.Lose();
        break;
      case Op::Revive: round.Revive(); break;
      case Op::Hole:
        // The phase is tested here, by the caller, so a hole met before the launch leaves the
        // round waiting and tells no event.
        if (round.Phase() == GameState::Running) round.Lose();
        break;
    }
  }
}

TEST(Round, RulesWithoutAScene) {
  const Step launch{Op::Launch}, bounce{Op::Bounce}, crystal{Op::Crystal}, decide{Op::Decide}, revive{Op::Revive},
      hole{Op::Hole};
  // Budget 2 with three bounces runs 2, 1, 0, -1: the third tells no Bounced, and the decision is
  // a loss. With budget 0, one bounce gives -1 and the crystal then brings the crystals to 0, so
  // both ends apply and the win is taken. In the revive case the count goes 0, -1, is set to 3,
  // then falls 2, 1, 0, -1. In the first timed case 3 s before the launch and 5 s after the win
  // are ignored, leaving 1 s, which still meets the first milestone.
  const Case cases[] = {
      {"the last crystal wins", 3, 1, {launch, bounce, crystal, decide}, GameState::Win, 2, 3,
       {E::Launched, E::Bounced, E::CrystalTaken, E::Won}},
      {"bounces before the launch are not counted", 1, 1, {bounce, bounce, launch, decide}, std::nullopt, 1, 3,
       {E::Launched}},
      {"the budget counts down to 0; one more loses, unshown", 2, 1, {launch, bounce, bounce, bounce, decide},
       GameState::Lose, -1, 3, {E::Launched, E::Bounced, E::Bounced, E::Lost}},
      {"the win is tested before the loss", 0, 1, {launch, bounce, crystal, decide}, GameState::Win, -1, 3,
       {E::Launched, E::CrystalTaken, E::Won}},
      {"no crystal needed wins at the first test", 5, 0, {launch, decide}, GameState::Win, 5, 3,
       {E::Launched, E::Won}},
      {"two crystals in one step carry the count below zero and still win", 5, 1, {launch, crystal, crystal, decide},
       GameState::Win, 5, 3, {E::Launched, E::CrystalTaken, E::CrystalTaken, E::Won}},
      {"a hole loses a running attempt", 5, 1, {launch, hole, decide}, GameState::Lose, 5, 3,
       {E::Launched, E::Lost}},
      {"a hole before the launch does nothing", 5, 1, {hole, decide}, std::nullopt, 5, 3, {}},
      {"a revive gives three bounces; the fourth loses", 0, 1,
       {launch, bounce, decide, revive, launch, bounce, bounce, bounce, bounce, decide}, GameState::Lose, -1, 3,
       {E::Launched, E::Lost, E::Revived, E::Launched, E::Bounced, E::Bounced, E::Bounced, E::Lost}},
      {"time runs only while running: 1 s earns three stars", 5, 1,
       {{Op::Step, 3.0f}, launch, {Op::Step, 1.0f}, crystal, decide, {Op::Step, 5.0f}}, GameState::Win, 5, 3,
       {E::Launched, E::CrystalTaken, E::Won}},
      {"2 s, the second milestone exactly, earns two", 5, 1, {launch, {Op::Step, 2.0f}, crystal, decide},
       GameState::Win, 5, 2, {E::Launched, E::CrystalTaken, E::Won}},
      {"past the second milestone, one star", 5, 1, {launch, {Op::Step, 2.5f}, crystal, decide}, GameState::Win, 5, 1,
       {E::Launched, E::CrystalTaken, E::Won}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Round round;
    round.values.BounceRemain = c.budget;
    round.values.CrystalRemain = c.crystals;
    round.Start({1.0f, 2.0f}, false);
    std::vector<RoundEventType> seen;
    // Subscribed after Start, so the list holds only what the script itself causes.
    const RoundSubscription listening(round, [&](const RoundEvent& e) { seen.push_back(e.type); });
    Play(round, c.script);
    if (c.outcome)
      EXPECT_EQ(round.Phase(), *c.outcome);
    else
      EXPECT_TRUE(round.Phase() == GameState::Begin || round.Phase() == GameState::Running);
    EXPECT_EQ(round.values.BounceRemain, c.bounceRemain);
    EXPECT_EQ(round.Stars(), c.stars);
    EXPECT_EQ(seen, c.events);
  }
}

TEST(Round, OneRevivePerAttemptAndEveryLaunchKept) {
  Round round;
  round.values.BounceRemain = 0;
  round.values.CrystalRemain = 1;
  round.seed = 7;
  round.Start({1.0f, 2.0f}, false);
  EXPECT_TRUE(round.canRevive);
  LaunchRecord first;
  first.release = {100, 700};
  first.frame = 40;
  first.seed = round.seed;
  round.Launch(first);
  round.Begin();
  round.Bounce({0, 0, 0});
  round.Lose();
  round.Revive();
  EXPECT_FALSE(round.canRevive) << "the revive is used up";
  EXPECT_EQ(round.Phase(), GameState::Begin);
  // The revive sets the count instead of adding to it: the bounce above had taken it to -1, so
  // adding would end one short of the reward.
  EXPECT_EQ(round.values.BounceRemain, Constants::BOUNCE_REWARD);
  LaunchRecord second;
  second.release = {300, 100};
  second.frame = 200;
  round.Launch(second);
  ASSERT_EQ(round.Launches().size(), 2u);
  EXPECT_EQ(round.Launches()[0].release, (Vec2{100, 700}));
  EXPECT_FALSE(round.Launches()[0].afterRevive);
  EXPECT_EQ(round.Launches()[1].frame, 200u);
  // The test never fills in afterRevive; Launch marks the record itself, from the revive that came
  // before it.
  EXPECT_TRUE(round.Launches()[1].afterRevive);

  // A replayed start keeps the revive as it was; a fresh attempt forgets the launches.
  round.Start({1.0f, 2.0f}, true);
  // The revive was used above, so keeping it as it was means false here; only the fresh start
  // below gives it back.
  EXPECT_FALSE(round.canRevive);
  EXPECT_TRUE(round.Launches().empty());
  round.Start({1.0f, 2.0f}, false);
  EXPECT_TRUE(round.canRevive);
}

TEST(Round, LoadingWaitsOnlyForAScreenThatHoldsIt) {
  Round round;
  round.Load();
  EXPECT_EQ(round.Phase(), GameState::Begin) << "nobody shows an overlay: ready at once";

  bool shown = false;
  const RoundSubscription overlay(round, [&](const RoundEvent& e) {
    if (e.type == E::Loading) {
      // The hold has to be made while the Loading event is being told. Without one, Load has
      // already moved on to Begin when it returns, as the first call showed.
      round.HoldLoading();
      shown = true;
    }
  });
  round.Load();
  EXPECT_TRUE(shown);
  EXPECT_EQ(round.Phase(), GameState::Loading);
  round.Ready();
  EXPECT_EQ(round.Phase(), GameState::Begin);
}

TEST(Round, ListenersMayComeAndGoWhileAnEventIsTold) {
  Round round;
  std::vector<std::string> heard;
  // Both are declared ahead of the first listener because its callback changes them by reference.
  RoundSubscription late;
  RoundSubscription second;
  const RoundSubscription first(round, [&](const RoundEvent& e) {
    heard.push_back("first");
    if (e.type == E::Won) {
      second.Reset();  // leaves before its turn in this event
      // A listener added during an event is not told that event; it hears the next one, Lost,
      // after the first listener.
      late = RoundSubscription(round, [&](const RoundEvent&) { heard.push_back("late"); });
    }
  });
  second = RoundSubscription(round, [&](const RoundEvent&) { heard.push_back("second"); });
  round.Emit(E::Won);
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
  round.Emit(E::Lost);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
  late.Reset();
  round.Emit(E::Lost);
  // Three entries were there already, and with late gone too only the first listener adds one.
  EXPECT_EQ(heard.size(), 4u);
}

// Each world holds its own session: two rounds in one process share nothing, and a new world (a
// test, an attempt) starts as a new process would.
TEST(Round, TwoRoundsInOneProcessShareNothing) {
  World a;
  GameSession& first = GameSession::Of(a);
  first.round.values.LevelOrder = 5;
  first.round.values.GameStar = 3;
  // Any non-null pointer will do: it lets the check below show that a second session does not pick
  // it up.
  first.round.values.replayData = std::make_shared<ReplayData>();
  first.isRestart = true;
  first.round.values.BounceRemain = 2;
  {
    World b;
    GameSession& second = GameSession::Of(b);
    EXPECT_NE(&second, &first);
    EXPECT_EQ(&GameSession::Current(), &second) << "the newest world is the current one";
    EXPECT_EQ(second.round.values.LevelOrder, 0);
    EXPECT_EQ(second.round.values.GameStar, 0);
    EXPECT_EQ(second.round.values.replayData, nullptr);
    EXPECT_FALSE(second.isRestart);
    EXPECT_EQ(second.currentLevel, nullptr);
    second.round.values.BounceRemain = 9;
    second.round.Start({1, 2}, false);
    second.round.Launch(LaunchRecord{});
  }
  // The inner world has ended, so the outer one is current again, and the bounces and launch given
  // to the other session have left no trace here.
  EXPECT_EQ(&GameSession::Current(), &first);
  EXPECT_EQ(first.round.values.BounceRemain, 2);
  EXPECT_TRUE(first.round.Launches().empty());
  EXPECT_EQ(first.round.values.LevelOrder, 5);

  // Two rounds made by hand hear only their own events.
  Round one, two;
  int heardOne = 0, heardTwo = 0;
  const RoundSubscription l1(one, [&](const RoundEvent&) { ++heardOne; });
  const RoundSubscription l2(two, [&](const RoundEvent&) { ++heardTwo; });
  one.values.CrystalRemain = 1;
  // The crystal counts although this round was never started or launched, unlike a bounce, which
  // is ignored before the launch.
  one.TakeCrystal({0, 0, 0});
  EXPECT_EQ(one.values.CrystalRemain, 0);
  EXPECT_EQ(two.values.CrystalRemain, 0);
  EXPECT_EQ(heardOne, 1);
  EXPECT_EQ(heardTwo, 0);
}

}  // namespace
