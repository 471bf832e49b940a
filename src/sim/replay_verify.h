#pragma once
// Whether a replay file's claim holds: the attempt is played again by the game's own headless core
// and what it does is set beside what the file says it did. A score is only as good as this answer.
//
// The contract, kept stable for the callers that trust scores by it:
// - Input: the file's text (never a path: the caller reads it, bounded) and where its level is: the
//   directory that holds levelN.json files (the shipped assets/Levels by default, or a pack's
//   directory chosen by the caller from the file's pack id), or one explicit level file.
// - The level file's bytes are hashed (SHA-256) and must be the file's `level.sha256`; the same bytes
//   are then the level played, so a hash that matches is the level that is played.
// - The attempt is played as zorblux-sim play plays it: the level entered as from level select, each
//   launch pressed on the ball and released at its canvas pixel after its frame count, a revive's
//   video watched to its end, exact 1/60 s frames of virtual time, the file's seed. Nothing outside
//   the process's memory is read or written beyond the level file: the stores and services are in
//   memory for the call, and the level model held before the call is put back after it.
// - Bounded: the text by ReplayFile::kMaxFileBytes, the frames before each press by
//   ReplayFile::kMaxFrame, the flight by ReplayFile::kMaxSeconds of game time (a flight still going
//   then is a timeout, which matches no claim), and the game clock by HeadlessPlay's own give-up.
// - Deterministic: the same text and level bytes give the same answer on every run and machine of the
//   same build; there is no wall clock in it.
// - Not thread-safe: the game's core keeps process-wide state, so one call at a time in a process
//   (run calls in parallel in separate processes). The call installs in-memory stores and services
//   (MemoryServices) for its length, so a caller's own are gone after it unless it installed those.
// - `match` is true only when the outcome, the stars and the time (the same 32-bit float) reproduce.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/headless_play.h"
#include "storage/replay_file.h"

class ReplayVerify {
 public:
  enum class Reason : std::uint8_t {
    None,               // it reproduces the claim
    Unreadable,         // not a replay file this version reads, or its level file cannot be read
    HashDiffers,        // the level file is not the one the replay was made on
    DoesNotReproduce,   // played again, it does not do what it claims
  };

  struct Levels {
    std::string directory;  // holds level<N>.json; empty: the shipped levels
    std::string file;       // one level file; when set, used instead of the directory
    // A mounted pack's folder in the resource search path ("packs/<id>"), read through it (so from
    // inside a .zip); when set, used instead of the directory.
    std::string packRoot{};
  };

  struct Reproduced {
    std::optional<ReplayFile::Outcome> outcome;  // none: the flight was still going (a timeout)
    float time = 0.0f;
    std::int32_t stars = 0;
  };

  struct Verdict {
    Reason reason = Reason::Unreadable;
    std::string detail;                     // one line on what is wrong; empty on a match
    std::optional<ReplayFile> replay;       // the file as read, when it could be
    std::optional<Reproduced> reproduced;   // what playing it again did, when it was played
    bool match() const { return reason == Reason::None; }
  };

  /// The answer for one replay file's text.
  static Verdict Verify(std::string_view replayText, const Levels& levels);

  /// Reads the level file of `replay` in `levels`, checks its hash and reads those bytes into `model`
  /// (as level `replay.level`), for the run's options: Reason::None, else the refusal with `detail`.
  /// For drawing or watching a replay as it is verified.
  static Reason PrepareLevel(const ReplayFile& replay, const Levels& levels, std::string& detail,
                             std::shared_ptr<const LevelData>& model);
  /// The headless run that plays `replay`'s launches again (pixels, frames, seed, the revive's video
  /// watched), its flight bounded by ReplayFile::kMaxSeconds.
  static HeadlessPlay::Options PlayOptions(const ReplayFile& replay);
  /// The replay file of an attempt played headless with `seed`, on the level whose file's bytes hash
  /// to `levelSha256`; nothing, with `error`, when the attempt launched nothing or was not decided.
  static std::optional<ReplayFile> FromPlay(const HeadlessPlay::Result& result, std::uint64_t seed,
                                            const std::string& levelSha256, std::string& error);

  /// Sets a headless run of `replay` (played with PlayOptions) beside its claim: the verdict Verify
  /// gives once the level is prepared.
  static Verdict Judge(const ReplayFile& replay, const HeadlessPlay::Result& run);

  /// "match", "unreadable", "hash differs", "does not reproduce".
  static const char* ReasonName(Reason reason);
  /// The shipped levels' directory (assets/Levels).
  static std::string ShippedLevels();
  /// The level file of `replay` in `levels`.
  static std::string LevelPath(const ReplayFile& replay, const Levels& levels);
};
