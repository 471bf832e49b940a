// The proof the game posts after a win is made from its own round, and the headless core plays it
// back to the same win: the same release pixels, time and stars.
#include "services/winning_replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "levels/model_level.h"
#include "platform/core/world.h"
#include "round/game_session.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "sim/replay_verify.h"
#include "sim/solutions_file.h"

namespace {

const std::string kLevels = std::string(ZORBLUX_SOURCE_ASSETS) + "/Levels";

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WinningReplayTest, TheRoundOfAWinMakesAReplayThatPlaysBackToTheSameWin) {
  std::string error;
  const std::optional<SolutionsFile> solutions = SolutionsFile::Read(kLevels + "/solutions.json", error);
  ASSERT_TRUE(solutions) << error;
  struct Case {
    int level;
    int extraWait;  // frames after the arming beyond the solution's own
  };
  // Levels without moving paths: the round's arming frame is counted from the input's arming, which
  // falls inside the loading overlay, while a replay counts from the end of the overlay.
  for (const Case c : {Case{1, 0}, Case{1, 9}, Case{2, 0}}) {
    const StoredSolution& solution = solutions->levels.at(c.level);
    const std::string levelFile = Bytes(kLevels + "/level" + std::to_string(c.level) + ".json");
    std::optional<ReplayFile> made;
    bool wonWhileHooked = false;
    {
      const MemoryServices services;
      HeadlessPlay::Options options;
      std::string problem;
      options.model = ModelLevel::ReadLevelText(levelFile, c.level, "", problem);
      ASSERT_NE(options.model, nullptr) << problem;
      options.level = c.level;
      options.release = solution.shot.release;
      options.waitFrames = solution.shot.waitFrames + c.extraWait;
      options.seed = solution.shot.seed;
      options.onFrame = [&](World& world) {
        const Round& round = GameSession::Of(world).round;
        if (round.Phase() == GameState::Win && !made) {
          wonWhileHooked = true;
          made = WinningReplay(round, c.level, levelFile);
        }
      };
      const HeadlessPlay::Result result = HeadlessPlay::Run(options);
      ASSERT_TRUE(result.ok) << result.error;
      if (c.extraWait == 0) {
        ASSERT_EQ(result.attempt.outcome, HeadlessPlay::Outcome::Win) << "level " << c.level;
      }
      if (result.attempt.outcome != HeadlessPlay::Outcome::Win) continue;  // a late press may miss
      ASSERT_TRUE(wonWhileHooked);
      ASSERT_TRUE(made) << "level " << c.level;
      const std::optional<ReplayFile> played =
          ReplayVerify::FromPlay(result, solution.shot.seed, made->levelSha256, problem);
      ASSERT_TRUE(played) << problem;
      ASSERT_EQ(made->launches.size(), played->launches.size());
      EXPECT_EQ(made->launches[0].release, played->launches[0].release) << "level " << c.level;
      EXPECT_EQ(made->claim, played->claim) << "level " << c.level;
    }
    const ReplayVerify::Verdict verdict = ReplayVerify::Verify(made->ToText(), {kLevels, ""});
    EXPECT_TRUE(verdict.match()) << "level " << c.level << ": " << verdict.detail;
  }
}

TEST(WinningReplayTest, NoWinNoProof) {
  Round round;
  round.Open();
  EXPECT_FALSE(WinningReplay(round, 1, "{}")) << "a round that has not won";
  round.Win();
  EXPECT_FALSE(WinningReplay(round, 1, "{}")) << "a win with no launch";
}

}  // namespace
