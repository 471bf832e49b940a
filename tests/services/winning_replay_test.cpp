// The proof the game posts after a win is made from its own round, and the headless core plays it
// back to the same win: same launches, same frames (on a level with moving paths, where a press one
// frame off misses), same time and stars.
#include "services/winning_replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "levels/model_level.h"
#include "platform/core/world.h"
#include "round/game_session.h"
#include "services/ranking_manager.h"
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
    std::string dir = kLevels;
    std::optional<Shot> shot;     // else the level's stored solution
    std::optional<Vec2> revive;   // a lost shot revived, launched here
  };
  const std::string fixtures = std::string(ZORBLUX_TEST_FIXTURES) + "/play-levels";
  // Level 17 has moving paths: its solution wins only when pressed in its frame. The fixture's level 2
  // loses its shot and wins its revive.
  const std::vector<Case> cases = {{1, 0, kLevels, std::nullopt, std::nullopt},
                                   {1, 9, kLevels, std::nullopt, std::nullopt},
                                   {17, 0, kLevels, std::nullopt, std::nullopt},
                                   {2, 0, fixtures, Shot{{2.0f, -2.0f}, 0, 0}, Vec2{0.25f, 2.0f}}};
  for (const Case& c : cases) {
    StoredSolution solution;
    if (c.shot) {
      solution.shot = *c.shot;
    } else {
      solution = solutions->levels.at(c.level);
    }
    const std::string levelFile = Bytes(c.dir + "/level" + std::to_string(c.level) + ".json");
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
      options.revive = c.revive;
      options.onFrame = [&](World& world) {
        const Round& round = GameSession::Of(world).round;
        if (round.Phase() == GameState::Win && !made) {
          wonWhileHooked = true;
          // The game's own listener (the leaderboard's controller) kept when the round became ready.
          const RankingManager* board = RankingManager::Instance();
          ASSERT_NE(board, nullptr);
          made = WinningReplay(round, c.level, levelFile, board->ReadyFrames());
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
      EXPECT_EQ(made->launches, played->launches) << "level " << c.level << " wait +" << c.extraWait;
      EXPECT_EQ(made->claim, played->claim) << "level " << c.level;
    }
    const ReplayVerify::Verdict verdict = ReplayVerify::Verify(made->ToText(), {c.dir, ""});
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
