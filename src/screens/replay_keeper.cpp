#include "screens/replay_keeper.h"

#include <algorithm>
#include <filesystem>

#include "levels/model_level.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "platform/store/app_paths.h"
#include "platform/store/crypto.h"
#include "platform/store/prefs_store.h"
#include "round/constants.h"
#include "round/game_session.h"
#include "storage/player_prefs_x.h"
#include "storage/replay_shelf.h"

namespace {
// A replay's press is taken in the frame after the one that armed the input; a drag and the release
// follow in the next two.
constexpr std::uint64_t kArmToRelease = 3;
}  // namespace

void ReplayKeeper::Awake() {
  // A level in play runs on exact frames, so what the player did here replays frame for frame.
  world().SetExactFrames(true);
  subscription_ = RoundSubscription(GameSession::Of(world()).round, [this](const RoundEvent& event) { On(event); });
}

void ReplayKeeper::On(const RoundEvent& event) {
  const std::uint64_t frame = world().Clock().frameCount;
  if (event.type == RoundEventType::Built) readyFrames_.clear();
  if (event.type == RoundEventType::Ready || event.type == RoundEventType::Revived) lastReady_ = frame;
  if (event.type == RoundEventType::Launched) readyFrames_.push_back(lastReady_);
  if (event.type != RoundEventType::WinRevealed || event.replaying || !event.saved) return;
  const Round& round = GameSession::Of(world()).round;
  // Kept beside a record that is kept: a store in memory (a replay being watched or verified, a
  // tool's scratch run) keeps no best run either.
  if (!round.values.NewRecord || PlayerPrefsX::Store().InMemory()) return;
  // One best run a level of the game or of a pack; a level file's test keeps none (saved by hand).
  if (!round.values.Source.file.empty()) return;
  std::string error;
  const std::optional<ReplayFile> replay = Replay(error);
  if (!replay || !ReplayShelf::KeepBest(*replay, error)) {
    Log::Error("The best run of level " + std::to_string(round.values.LevelOrder) + " was not kept: " + error);
    return;
  }
  Log::Debug("Best run kept: " + ReplayShelf::BestPath(replay->level, replay->pack.value_or("")));
}

void ReplayKeeper::OnDestroy() { world().SetExactFrames(false); }

std::optional<ReplayFile> ReplayKeeper::Replay(std::string& error) const {
  std::optional<ReplayFile> replay = Of(GameSession::Of(world()).round, readyFrames_, error);
  // A restart entered this scene without the loading overlay (the flag stays until level select).
  if (replay) replay->restart = GameSession::Of(world()).isRestart;
  return replay;
}

std::optional<ReplayFile> ReplayKeeper::Of(const Round& round, const std::vector<std::uint64_t>& readyFrames,
                                           std::string& error) {
  const GameValue& values = round.values;
  const GameState phase = round.Phase();
  if ((phase != GameState::Win && phase != GameState::Lose) || round.Launches().empty()) {
    error = "the attempt is not decided";
    return std::nullopt;
  }
  // The level is named by the hash of the bytes it was built from, as read: through the resource
  // search path for the game's and a pack's levels (so from inside a .zip), from the disk for a level
  // file. A model read from a document has no bytes; its file is read again.
  const LevelSource& source = values.Source;
  const std::shared_ptr<const LevelData>& model = ModelLevel::CurrentLevel();
  std::string sha = model != nullptr && model->levelOrder == values.LevelOrder ? model->sha256 : std::string();
  if (sha.empty()) {
    std::string problem;
    const std::string name = !source.file.empty() ? source.file : source.LevelPath(values.LevelOrder);
    const std::optional<std::string> bytes =
        !source.file.empty() ? ModelLevel::ReadFileBounded(source.file, problem)
                             : Resources::LoadTextBounded(name, ModelLevel::kMaxFileBytes, problem);
    if (!bytes) {
      error = "the level file " + name + ": " + problem;
      return std::nullopt;
    }
    sha = Crypto::Sha256Hex(*bytes);
  }
  ReplayFile replay;
  replay.game = AppPaths::Version();
  replay.level = values.LevelOrder;
  if (!source.pack.empty()) replay.pack = source.pack;
  // Marked, so it is never taken for the game's level of that number.
  if (!source.file.empty()) replay.levelFile = ReplayFile::LevelFileName(std::filesystem::path(source.file).filename().string());
  replay.levelSha256 = sha;
  replay.seed = round.seed;
  const std::vector<LaunchRecord>& launches = round.Launches();
  for (std::size_t i = 0; i < launches.size(); ++i) {
    const LaunchRecord& launch = launches[i];
    // Each launch follows its own readiness (the revive's follows the revive).
    const std::uint64_t ready = i < readyFrames.size() ? readyFrames[i] : 0;
    const std::uint64_t armed = std::max(ready, launch.armedFrame);
    const std::uint64_t press = launch.frame > armed + kArmToRelease ? launch.frame - armed - kArmToRelease : 0;
    replay.launches.push_back({launch.release, static_cast<std::int32_t>(std::min<std::uint64_t>(
                                                   press, static_cast<std::uint64_t>(ReplayFile::kMaxFrame)))});
  }
  const bool win = phase == GameState::Win;
  replay.claim = {win ? ReplayFile::Outcome::Win : ReplayFile::Outcome::Lose, values.GameTime, win ? values.GameStar : 0};
  std::string problem;
  if (!ReplayFile::Parse(replay.ToText(), problem)) {
    error = "the attempt does not make a valid replay: " + problem;
    return std::nullopt;
  }
  return replay;
}
