#pragma once
// Keeps the level in play replayable and its best run as a replay file. The world runs on exact frames
// while the game scene lives, so a shot depends on its frames only, as the headless core plays it.
// When a win beats the level's record in the player's store, the round's launches and result replace
// the level's best replay (ReplayShelf), whole; a replayed attempt, or one on a store in memory (a
// replay watched or verified), keeps nothing. Also makes the replay file of the
// round just played, for the save button.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "round/round_subscription.h"
#include "storage/replay_file.h"

class Round;

class ReplayKeeper : public Component {
 public:
  /// Puts the world on exact frames (GameClock::exactFrames) while the game scene lives.
  void Awake() override;
  void OnDestroy() override;

  /// The replay file of the attempt in play at the shipped level it plays, once decided.
  std::optional<ReplayFile> Replay(std::string& error) const;

  /// The replay file of `round`'s attempt, once decided: each launch's release, and its press frame
  /// counted as a replay counts it, from the frame in which a press was first taken (the later of
  /// the round's readiness before launch i, `readyFrames[i]`, and the input's arming) to the press, which a release
  /// follows three frames later (press, drag, release); the seed, and the outcome, time and stars.
  /// Nothing, with `error`, before the attempt is decided or when the level file cannot be read.
  static std::optional<ReplayFile> Of(const Round& round, const std::vector<std::uint64_t>& readyFrames,
                                      std::string& error);

 private:
  void On(const class RoundEvent& event);
  RoundSubscription subscription_;
  std::uint64_t lastReady_ = 0;             // the world's frame of the last Ready or Revived
  std::vector<std::uint64_t> readyFrames_;  // lastReady_ at each launch of this attempt
};
