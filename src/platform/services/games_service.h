#pragma once
// The games service as the game sees it: the local player signs in, scores go to leaderboards, and
// players' profiles give display names. Every answer is delivered on the main thread, from Pump()
// (called once a frame by the ServicePump), never from inside the call that asked.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// One leaderboard entry.
struct ScoreEntry {
  std::string playerId;
  int32_t rank = 0;   // place on the board, 1 = best
  int64_t value = 0;
  bool operator==(const ScoreEntry&) const = default;
};

/// One entry of a level's board of best times.
struct LevelTime {
  int32_t rank = 0;
  std::string name;
  double time = 0;     // seconds
  std::string replay;  // the id the entry's replay file is loaded by
  bool operator==(const LevelTime&) const = default;
};

struct PlayerProfile {
  std::string id;
  std::string displayName;
  std::string avatar;  // image path or link; "" when the player has none
  bool operator==(const PlayerProfile&) const = default;
};

class GamesService {
 public:
  virtual ~GamesService() = default;

  /// The service writes its own debug lines from now on.
  virtual void SetDebugLog(bool enabled) = 0;
  /// Makes this the active games service; until then every operation answers as failed.
  virtual void Activate() = 0;

  /// Asks the local player to sign in; `done(true)` once signed in.
  virtual void SignIn(std::function<void(bool)> done) = 0;
  virtual bool IsSignedIn() const = 0;
  /// The signed-in player's id; "" while signed out.
  virtual std::string LocalPlayerId() const = 0;

  /// Top scores of a board in the service's order (best first, the service's default count).
  virtual void LoadScores(const std::string& board, std::function<void(bool, std::vector<ScoreEntry>)> done) = 0;
  /// The signed-in player's own entry on a board; ok with no entry when the player has no score there.
  virtual void LoadPlayerScore(const std::string& board,
                               std::function<void(bool, std::optional<ScoreEntry>)> done) = 0;
  /// Profiles in the order of `ids`; ids without a profile are missing from the answer.
  virtual void LoadProfiles(const std::vector<std::string>& ids,
                            std::function<void(std::vector<PlayerProfile>)> done) = 0;
  /// Reports the signed-in player's score; `done(true)` when stored.
  virtual void ReportScore(int64_t value, const std::string& board, std::function<void(bool)> done) = 0;

  /// Main thread, once a frame: delivers the answers that are due.
  virtual void Pump() = 0;

  /// The proof of a win (the game's replay file of it), for a service that verifies scores from
  /// their proofs: it keeps it until posted, across restarts. A service that takes reported values
  /// ignores it.
  virtual void SubmitProof(const std::string& proof) { (void)proof; }
  /// Whether the service keeps each level's best times with their replays (this computer's board does not).
  virtual bool HasLevelBoards() const = 0;
  /// The best times of `level`, best first; `done(false, {})` when they cannot be loaded.
  virtual void LoadLevelTimes(int32_t level, std::function<void(bool, std::vector<LevelTime>)> done) = 0;
  /// The replay file a level entry names; `done(false, "")` when it cannot be loaded.
  virtual void LoadReplay(const std::string& id, std::function<void(bool, std::string)> done) = 0;

  /// False while the service cannot be reached and answers from this computer's board instead.
  virtual bool Reachable() const { return true; }
};
