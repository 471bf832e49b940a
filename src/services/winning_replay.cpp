#include "services/winning_replay.h"

#include "platform/store/app_paths.h"
#include "platform/store/crypto.h"
#include "round/game_session.h"

std::optional<ReplayFile> WinningReplay(const Round& round, std::int32_t level, std::string_view levelFile) {
  if (round.Phase() != GameState::Win || round.Launches().empty()) return std::nullopt;
  ReplayFile replay;
  replay.game = AppPaths::Version();
  replay.level = level;
  replay.levelSha256 = Crypto::Sha256Hex(levelFile);
  replay.seed = round.Launches().front().seed;
  for (const LaunchRecord& launch : round.Launches()) {
    const std::uint64_t held = launch.frame - launch.armedFrame;
    const std::uint64_t press = held >= kReplayPressToRelease ? held - kReplayPressToRelease : 0;
    if (launch.frame < launch.armedFrame || press > static_cast<std::uint64_t>(ReplayFile::kMaxFrame)) return std::nullopt;
    replay.launches.push_back({launch.release, static_cast<std::int32_t>(press)});
  }
  replay.claim = {ReplayFile::Outcome::Win, round.values.GameTime, round.Stars()};
  std::string problem;
  if (!ReplayFile::Parse(replay.ToText(), problem)) return std::nullopt;  // out of the format's ranges
  return replay;
}

std::optional<std::string> CurrentWinningReplayText() {
  const Round& round = GameSession::Current().round;
  if (round.values.Replaying()) return std::nullopt;  // a replay proves nothing new
  const std::int32_t level = round.values.LevelOrder;
  std::string error;
  const std::optional<std::string> file = ReplayFile::ReadBounded(
      AppPaths::AssetDir() + "/Levels/level" + std::to_string(level) + ".json", 1 << 20, error);
  if (!file) return std::nullopt;
  const std::optional<ReplayFile> replay = WinningReplay(round, level, *file);
  if (!replay) return std::nullopt;
  return replay->ToText();
}
