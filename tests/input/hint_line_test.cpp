// The hint in a game played headless: the ghost line runs from the ball along the level's stored
// shot, as long as its drag, until the press; on a level with moving paths it pulses at the moment
// the stored shot is released; without the hint turned on nothing is drawn.
#include "input/hint_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "input/hint_state.h"
#include "input/input_controller.h"
#include "levels/stored_shot.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "playfield/ball_controller.h"
#include "round/game_value.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "sim/solutions_file.h"

namespace {

struct Seen {
  int drawnFrames = 0;
  int pulseFrames = 0;
  int drawnAfterLaunch = 0;
  float worstAlong = 1.0f;  // the smallest cosine between the ghost line and the stored shot's direction
  float worstLength = 0.0f;  // the largest difference of length, world units
};

Seen Play(int level, int waitFrames, bool hintOn) {
  std::string error;
  const std::optional<StoredShot> shot = StoredShot::Read(StoredShot::ShippedPath(), level, error);
  EXPECT_TRUE(shot) << error;
  Seen seen;
  if (!shot) return seen;
  const MemoryServices services;
  HeadlessPlay::Options options;
  options.level = level;
  options.release = shot->release;
  options.waitFrames = waitFrames;
  options.untilDecided = true;
  options.onWorld = [&](World& world) {
    if (hintOn) HintState::Of(world).shownFor = LevelSource{}.LevelKey(level);
  };
  options.onFrame = [&](World& world) {
    const HintLine* hint = world.FindObjectOfType<HintLine>();
    if (hint == nullptr || !hint->Drawn()) return;
    ++seen.drawnFrames;
    seen.pulseFrames += hint->Pulsing() ? 1 : 0;
    const BallController* ball = GameValue::Current().Ball.Get();
    if (ball == nullptr || ball->isActivated) ++seen.drawnAfterLaunch;
    const LineRenderer* line = hint->line.Get();
    const Vec2 from = line->GetPosition(0).xy(), to = line->GetPosition(1).xy();
    const Vec2 want = shot->release - ball->gameObject()->Position().xy();
    const Vec2 drawn = to - from;
    seen.worstAlong = std::min(seen.worstAlong, Vec2::Dot(drawn.Normalized(), want.Normalized()));
    seen.worstLength = std::max(seen.worstLength, std::fabs(drawn.Length() - want.Length()));
  };
  EXPECT_TRUE(HeadlessPlay::Run(options).ok);
  return seen;
}

TEST(HintLineTest, TheGhostLinePointsAlongTheStoredShotUntilThePress) {
  // Level 1: no moving paths, the stored shot at once.
  const Seen seen = Play(1, 20, true);
  EXPECT_GE(seen.drawnFrames, 20);
  EXPECT_EQ(seen.drawnAfterLaunch, 0);
  EXPECT_EQ(seen.pulseFrames, 0);  // nothing moves: no moment to wait for
  EXPECT_GT(seen.worstAlong, 0.99999f);
  EXPECT_LT(seen.worstLength, 1e-4f);
  EXPECT_EQ(Play(1, 20, false).drawnFrames, 0);
}

TEST(HintLineTest, OnAMovingLevelItPulsesAtTheStoredRelease) {
  // Level 18's stored shot is pressed 62 frames after the arming; waiting longer shows the pulse.
  std::string error;
  const auto solutions = SolutionsFile::Read(SolutionsFile::DefaultPath(), error);
  ASSERT_TRUE(solutions) << error;
  const int wait = solutions->levels.at(18).shot.waitFrames;
  ASSERT_GT(wait, 0);
  const Seen seen = Play(18, wait + 40, true);
  EXPECT_EQ(seen.pulseFrames, HintLine::kPulseFrames);
  EXPECT_GT(seen.worstAlong, 0.99999f);
  EXPECT_EQ(seen.drawnAfterLaunch, 0);
}

}  // namespace
