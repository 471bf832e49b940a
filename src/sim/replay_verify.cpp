/*
 * Plays a replay's launches again and compares the result with the claim. Verify runs the whole
 * chain: parse the text, PrepareLevel, PlayOptions, the headless run, then Judge, and the first
 * step that fails ends it with a reason and a detail. Those steps are public so that a viewer can
 * run them around a drawn run and reach its verdict by the same rules. FromPlay goes the other way
 * and makes a replay out of a finished attempt.
 */
#include "sim/replay_verify.h"

#include <memory>
#include <utility>

#include "levels/model_level.h"
#include "platform/core/resources.h"
#include "platform/store/app_paths.h"
#include "platform/store/crypto.h"
#include "sim/memory_services.h"

namespace {

using Reason = ReplayVerify::Reason;
using Verdict = ReplayVerify::Verdict;

// By reference: the detail is often made from the replay inside the verdict, so the verdict moves
// only once the detail is made.
Verdict Refuse(Verdict& verdict, Reason reason, std::string detail) {
  verdict.reason = reason;
  verdict.detail = std::move(detail);
  return std::move(verdict);
}

std::string Seconds(float value) {
  char text[32];
  // Nine significant digits tell any two different 32-bit floats apart, so a refusal over unequal
  // times never prints the same number twice. 0.1f comes out as 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

}  // namespace

const char* ReplayVerify::ReasonName(Reason reason) {
  switch (reason) {
    case Reason::None: return "match";
    case Reason::Unreadable: return "unreadable";
    case Reason::HashDiffers: return "hash differs";
    case Reason::DoesNotReproduce: return "does not reproduce";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

std::string ReplayVerify::ShippedLevels() { return AppPaths::AssetDir() + "/Levels"; }

std::string ReplayVerify::LevelPath(const ReplayFile& replay, const Levels& levels) {
  // The first field set wins: file, then packRoot, then directory. Level 3 gives "packs/a/level3"
  // under the packRoot "packs/a", but "d/level3.json" under the directory "d". The pack form has
  // no extension because PrepareLevel looks it up through Resources instead of opening it as a
  // file.
  if (!levels.file.empty()) return levels.file;
  if (!levels.packRoot.empty()) return levels.packRoot + "/level" + std::to_string(replay.level);
  const std::string dir = levels.directory.empty() ? ShippedLevels() : levels.directory;
  return dir + "/level" + std::to_string(replay.level) + ".json";
}

HeadlessPlay::Options ReplayVerify::PlayOptions(const ReplayFile& replay) {
  HeadlessPlay::Options options;
  options.level = replay.level;
  // A launch is kept as the canvas pixel of its release, so the run must not take these numbers
  // for world units.
  options.pixelRelease = true;
  // Needs at least one launch, since front() on an empty list is undefined. The model is left for
  // the caller to set from PrepareLevel.
  options.release = replay.launches.front().release;
  options.waitFrames = replay.launches.front().frame;
  // The second launch is the one made after a revive, with its own frame count to wait.
  if (replay.launches.size() > 1) {
    options.revive = replay.launches[1].release;
    options.reviveWaitFrames = replay.launches[1].frame;
  }
  options.seed = replay.seed;
  options.restart = replay.restart;
  // A pack's level plays as a pack's: no tutorial hand, no game's own keys.
  if (replay.pack) options.source.pack = *replay.pack;
  options.maxSeconds = ReplayFile::kMaxSeconds;
  return options;
}

std::optional<ReplayFile> ReplayVerify::FromPlay(const HeadlessPlay::Result& result, std::uint64_t seed,
                                                 const std::string& levelSha256, std::string& error) {
  if (!result.ok || result.presses.empty()) {
    error = "the attempt launched nothing";
    return std::nullopt;
  }
  const HeadlessPlay::Outcome outcome = result.attempt.outcome;
  if (outcome == HeadlessPlay::Outcome::Timeout) {
    error = "the attempt was still going when it was stopped: it has no outcome to keep";
    return std::nullopt;
  }
  // A time of exactly kMaxSeconds still passes; the frame limit below is inclusive in the same
  // way.
  if (result.attempt.gameTime > ReplayFile::kMaxSeconds) {
    error = "the attempt ran longer than a replay may";
    return std::nullopt;
  }
  ReplayFile replay;
  replay.game = AppPaths::Version();
  replay.level = result.level;
  replay.levelSha256 = levelSha256;
  replay.seed = seed;
  for (const HeadlessPlay::Press& press : result.presses) {
    if (press.frame > ReplayFile::kMaxFrame) {
      error = "a press came later than a replay may keep";
      return std::nullopt;
    }
    // The order of the presses is kept, because PlayOptions reads the first as the launch and the
    // second as the revive's.
    replay.launches.push_back({press.pixel, press.frame});
  }
  const bool win = outcome == HeadlessPlay::Outcome::Win;
  // A loss is written with 0 stars whatever the result holds. Judge zeroes a loss's stars too, so
  // the two sides can agree.
  replay.claim = {win ? ReplayFile::Outcome::Win : ReplayFile::Outcome::Lose, result.attempt.gameTime,
                  win ? result.stars : 0};
  // What is written must read back: a value out of the format's ranges is refused here, not later.
  std::string problem;
  if (!ReplayFile::Parse(replay.ToText(), problem)) {
    error = "the attempt does not make a valid replay: " + problem;
    return std::nullopt;
  }
  return replay;
}

ReplayVerify::Reason ReplayVerify::PrepareLevel(const ReplayFile& replay, const Levels& levels, std::string& detail,
                                               std::shared_ptr<const LevelData>& model) {
  // A pack's level is only ever looked for in a pack: level 3 of a pack is not the game's level 3.
  if (replay.pack && levels.file.empty() && levels.directory.empty() && levels.packRoot.empty()) {
    detail = "the replay is of level " + std::to_string(replay.level) + " of the pack '" + *replay.pack +
             "', and no pack was given to play it on";
    return Reason::Unreadable;
  }
  // A level file's replay names no level of the game or of a pack, only that file.
  if (replay.levelFile && levels.file.empty()) {
    detail = "the replay is of the level file '" + *replay.levelFile + "', and no level file was given to play it on";
    return Reason::Unreadable;
  }
  // The choice of reader below has to follow LevelPath's order, with a level file beating a pack,
  // or a path made for one reader would go to the other.
  const std::string path = LevelPath(replay, levels);
  std::string problem;
  const std::optional<std::string> bytes =
      levels.file.empty() && !levels.packRoot.empty()
          ? Resources::LoadTextBounded(path, ModelLevel::kMaxFileBytes, problem)
          : ModelLevel::ReadFileBounded(path, problem);
  if (!bytes) {
    detail = "level file " + path + ": " + problem;
    return Reason::Unreadable;
  }
  // The hash is taken before parsing, and the same bytes in memory are parsed afterwards, so a
  // file that changes on disk in between cannot slip a different level under a matching hash.
  const std::string sha = Crypto::Sha256Hex(*bytes);
  if (sha != replay.levelSha256) {
    detail = "level file " + path + " is not the level the replay was made on (sha256 " + sha + ", the replay's " +
             replay.levelSha256 + ")";
    return Reason::HashDiffers;
  }
  model = ModelLevel::ReadLevelText(*bytes, replay.level, path, detail);
  // `model` is written only by the last step, so after any earlier refusal it is as the caller
  // passed it.
  return model != nullptr ? Reason::None : Reason::Unreadable;
}

ReplayVerify::Verdict ReplayVerify::Verify(std::string_view replayText, const Levels& levels) {
  Verdict verdict;
  std::string problem;
  verdict.replay = ReplayFile::Parse(replayText, problem);
  if (!verdict.replay) return Refuse(verdict, Reason::Unreadable, "replay refused: " + problem);
  const ReplayFile& replay = *verdict.replay;

  // Lives until the function returns, so both the reading of the level and the run happen on the
  // in-memory stores.
  const MemoryServices services;
  std::shared_ptr<const LevelData> model;
  const Reason prepared = PrepareLevel(replay, levels, problem, model);
  if (prepared != Reason::None) return Refuse(verdict, prepared, problem);

  HeadlessPlay::Options options = PlayOptions(replay);
  options.model = std::move(model);
  // `replay` refers into the local verdict, which is still alive during this call; Judge copies it
  // into a verdict of its own.
  return Judge(replay, HeadlessPlay::Run(options));
}

ReplayVerify::Verdict ReplayVerify::Judge(const ReplayFile& replay, const HeadlessPlay::Result& run) {
  Verdict verdict;
  verdict.replay = replay;
  if (!run.ok) return Refuse(verdict, Reason::DoesNotReproduce, "it could not be played: " + run.error);
  // Filled before any comparison, so a refusal below still tells the caller what the run did. The
  // outcome stays empty when the run neither won nor lost.
  Reproduced reproduced;
  if (run.attempt.outcome == HeadlessPlay::Outcome::Win) reproduced.outcome = ReplayFile::Outcome::Win;
  if (run.attempt.outcome == HeadlessPlay::Outcome::Lose) reproduced.outcome = ReplayFile::Outcome::Lose;
  reproduced.time = run.attempt.gameTime;
  reproduced.stars = reproduced.outcome == ReplayFile::Outcome::Win ? run.stars : 0;
  verdict.reproduced = reproduced;

  const ReplayFile::Claim& claim = replay.claim;
  // Checked first because it explains the rest: if a replay with a revive loses before the second
  // press, the detail says "1 of its 2 launches were made" and not just that the outcome differs.
  if (run.presses.size() != replay.launches.size())
    return Refuse(verdict, Reason::DoesNotReproduce,
                  std::to_string(run.presses.size()) + " of its " + std::to_string(replay.launches.size()) +
                      " launches were made");
  if (!reproduced.outcome)
    return Refuse(verdict, Reason::DoesNotReproduce, "the ball was still flying after " +
                                                                     Seconds(ReplayFile::kMaxSeconds) + " s");
  if (*reproduced.outcome != claim.outcome)
    return Refuse(verdict, Reason::DoesNotReproduce,
                  std::string("it claims a ") + ReplayFile::OutcomeName(claim.outcome) + " and played a " +
                      ReplayFile::OutcomeName(*reproduced.outcome));
  // The times are compared exactly, with no tolerance: a difference in the last bit of the float
  // is a refusal.
  if (reproduced.time != claim.time || reproduced.stars != claim.stars)
    return Refuse(verdict, Reason::DoesNotReproduce,
                  "it claims " + Seconds(claim.time) + " s and " + std::to_string(claim.stars) + " stars and played " +
                      Seconds(reproduced.time) + " s and " + std::to_string(reproduced.stars) + " stars");
  verdict.reason = Reason::None;
  return verdict;
}
