/*
 * Turns a won round into the text of a replay file. CurrentWinningReplayText takes the current
 * round, turns down watched replays and levels outside the main game, and reads the level file.
 * WinningReplay then converts each launch's world frame into a press frame counted from when that
 * launch could first be made. One launch that does not fit drops the whole replay, so no partial
 * proof is returned.
 */
#include "services/winning_replay.h"

#include "platform/store/app_paths.h"
#include "platform/store/crypto.h"
#include "round/game_session.h"

#include <algorithm>

namespace {
// A replay's player sees a launch possible one frame after the frame that made it so.
constexpr std::uint64_t kSeenArmed = 1;
}  // namespace

std::optional<ReplayFile> WinningReplay(const Round& round, std::int32_t level, std::string_view levelFile,
                                        const std::vector<std::uint64_t>& readyFrames) {
  if (round.Phase() != GameState::Win || round.Launches().empty()) return std::nullopt;
  ReplayFile replay;
  replay.game = AppPaths::Version();
  replay.level = level;
  replay.levelSha256 = Crypto::Sha256Hex(levelFile);
  replay.seed = round.Launches().front().seed;
  for (std::size_t i = 0; i < round.Launches().size(); ++i) {
    const LaunchRecord& launch = round.Launches()[i];
    // A launch without a recorded ready frame gets 0, which leaves its arming frame to decide.
    const std::uint64_t ready = i < readyFrames.size() ? readyFrames[i] : 0;
    // Armed at frame 100 and ready at 130 gives 131; a release at frame 140 was then held 9
    // frames, so its press is 7.
    const std::uint64_t armed = std::max(launch.armedFrame, ready) + kSeenArmed;
    // The frames are unsigned, so without this check an earlier release would wrap to a huge count
    // below.
    if (launch.frame < armed) return std::nullopt;
    const std::uint64_t held = launch.frame - armed;
    const std::uint64_t press = held >= kReplayPressToRelease ? held - kReplayPressToRelease : 0;
    if (press > static_cast<std::uint64_t>(ReplayFile::kMaxFrame)) return std::nullopt;
    replay.launches.push_back({launch.release, static_cast<std::int32_t>(press)});
  }
  replay.claim = {ReplayFile::Outcome::Win, round.values.GameTime, round.Stars()};
  std::string problem;
  if (!ReplayFile::Parse(replay.ToText(), problem)) return std::nullopt;  // out of the format's ranges
  return replay;
}

std::optional<std::string> CurrentWinningReplayText(const std::vector<std::uint64_t>& readyFrames) {
  const Round& round = GameSession::Current().round;
  if (round.values.Replaying()) return std::nullopt;  // a replay proves nothing new
  if (!round.values.Source.IsMainGame()) return std::nullopt;  // never offered as a shipped level
  const std::int32_t level = round.values.LevelOrder;
  std::string error;
  const std::optional<std::string> file = ReplayFile::ReadBounded(
      AppPaths::AssetDir() + "/Levels/level" + std::to_string(level) + ".json", 1 << 20, error);
  if (!file) return std::nullopt;
  const std::optional<ReplayFile> replay = WinningReplay(round, level, *file, readyFrames);
  if (!replay) return std::nullopt;
  return replay->ToText();
}
