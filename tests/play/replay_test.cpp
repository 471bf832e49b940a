// One shot, one outcome: whole attempts played headless as a player would (release, revive, replay
// button). The random slow motion near the last crystal no longer changes a shot, a replay shows the
// recorded attempt event for event (also after a revive, from where the last launch was made), and
// a replay writes nothing to the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "levels/model_level.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_games_service.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/store/prefs_store.h"
#include "sim/headless_play.h"
#include "storage/player_prefs_x.h"

namespace {

using Outcome = HeadlessPlay::Outcome;

// A winning shot at level 6 as it first shipped (kept as a fixture). Its last crystal brings the slow
// motion's draw, which once shortened the physics step and so changed the shot with the seed.
constexpr Vec2 kLevel6Shot{2.572f, 0.545f};

/// A fresh in-memory store and services, so every run starts as a new player.
void FreshServices() {
  Log::SetEcho(false);
  PlayerPrefsX::Reset();
  PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
  OnlineServices::SetAnalytics(std::make_unique<LocalAnalytics>(""));
  OnlineServices::SetGames(LocalGamesService::OpenInMemory());
}

HeadlessPlay::Result Play(HeadlessPlay::Options options) {
  FreshServices();
  return HeadlessPlay::Run(options);
}

/// Every stored key with its raw value.
std::string StoreDump() {
  std::string out;
  for (const std::string& key : PlayerPrefsX::GetAllKeys())
    if (!key.empty())
      out += key + "=" + std::to_string(PlayerPrefsX::Store().GetInt(key)) + "|" + PlayerPrefsX::Store().GetString(key) + "\n";
  return out;
}

int SlowMotionLines(const LogCapture& log) {
  int n = 0;
  for (const LogLine& line : log.Lines())
    if (line.text.find(" - False - ") != std::string::npos) ++n;
  return n;
}

class ReplayTest : public ::testing::Test {
 protected:
  void TearDown() override {
    OnlineServices::Reset();
    PlayerPrefsX::Reset();
  }
};

TEST_F(ReplayTest, TheSeedNoLongerChangesAShotAndItsReplayMatchesItWithSlowMotion) {
  HeadlessPlay::Options options;
  options.model = ModelLevel::ReadLevelFile(ZORBLUX_TEST_FIXTURES "/play-levels/level6.json", 6);
  ASSERT_NE(options.model, nullptr);
  options.level = 6;
  options.release = kLevel6Shot;
  options.replay = true;
  options.seed = 0;
  const HeadlessPlay::Result first = Play(options);
  ASSERT_TRUE(first.ok) << first.error;
  ASSERT_NE(first.attempt.outcome, Outcome::Timeout);
  int slowed = 0;
  for (std::uint64_t seed = 0; seed <= 9; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    options.seed = seed;
    LogCapture log;
    const HeadlessPlay::Result r = Play(options);
    ASSERT_TRUE(r.ok) << r.error;
    const bool slow = SlowMotionLines(log) == 1;
    slowed += slow ? 1 : 0;
    EXPECT_EQ(r.attempt.outcome, first.attempt.outcome);
    EXPECT_EQ(r.attempt.events, first.attempt.events);
    EXPECT_EQ(r.attempt.gameTime, first.attempt.gameTime);
    // The replay plays its slow motion at normal speed (no second line) with the same steps.
    ASSERT_TRUE(r.replay.has_value());
    EXPECT_EQ(r.replay->outcome, r.attempt.outcome);
    EXPECT_EQ(r.replay->events, r.attempt.events);
    EXPECT_EQ(r.replay->gameTime, r.attempt.gameTime);
  }
  EXPECT_GE(slowed, 1) << "some seed must bring the slow motion for this to test anything";
  EXPECT_LE(slowed, 9);
}

TEST_F(ReplayTest, AReplayAfterAReviveRelaunchesFromWhereTheBallWasLost) {
  HeadlessPlay::Options options;
  options.model = ModelLevel::ReadLevelFile(ZORBLUX_TEST_FIXTURES "/play-levels/level2.json", 2);
  ASSERT_NE(options.model, nullptr);
  options.level = 2;
  options.release = {0.5f, -4.9f};
  options.revive = Vec2{0.0f, 3.0f};
  options.replay = true;
  options.seed = 1;
  const HeadlessPlay::Result r = Play(options);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(r.notes.empty()) << r.notes.front();
  ASSERT_TRUE(r.replay.has_value());
  const auto& attempt = r.attempt.events;
  const auto& replay = r.replay->events;
  ASSERT_FALSE(replay.empty());
  ASSERT_LT(replay.size(), attempt.size()) << "only the flight after the revive is replayed";

  // The replay is the attempt's last flight, step for step, from the revive's launch on.
  const std::size_t from = attempt.size() - replay.size();
  const std::int64_t launchStep = attempt[from].step - replay[0].step;
  EXPECT_GT(launchStep, 0);
  for (std::size_t i = 0; i < replay.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(replay[i].type, attempt[from + i].type);
    EXPECT_EQ(replay[i].step + launchStep, attempt[from + i].step);
    EXPECT_EQ(replay[i].position, attempt[from + i].position);
  }
  if (from > 0) {
    EXPECT_LE(attempt[from - 1].step, launchStep) << "nothing of the first flight is replayed";
  }
  EXPECT_EQ(r.replay->outcome, r.attempt.outcome);
  EXPECT_EQ(r.replay->gameTime, r.attempt.gameTime);
}

TEST_F(ReplayTest, AReplayedWinLeavesTheStoreAsTheAttemptLeftIt) {
  HeadlessPlay::Options options;
  options.level = 1;
  options.release = {-0.272f, 0.14f};
  options.seed = 1;
  const HeadlessPlay::Result attempt = Play(options);
  ASSERT_EQ(attempt.attempt.outcome, Outcome::Win);
  ASSERT_GT(attempt.money, 0);
  const std::string afterAttempt = StoreDump();

  options.replay = true;
  const HeadlessPlay::Result replayed = Play(options);
  ASSERT_TRUE(replayed.replay.has_value());
  EXPECT_EQ(replayed.replay->outcome, Outcome::Win);
  EXPECT_EQ(replayed.replay->gameTime, replayed.attempt.gameTime);
  EXPECT_EQ(StoreDump(), afterAttempt) << "no record, no max-level, no money from a replay";
}

}  // namespace
