#pragma once
// Where the games service keeps its players, verified scores and replay files. Two implementations:
// SQLite in a data directory (one machine) and PostgreSQL (several server processes on one board,
// each holding nothing of its own). Every method is safe to call from many threads; a database that
// fails throws StoreError, which the server answers with 503.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PlayerRow {
  std::string id;
  std::string name;
};

/// A win the server reproduced: the stars and time are the server's, never the client's claim.
struct VerifiedScore {
  std::string playerId;
  std::int32_t level = 0;
  std::int32_t stars = 0;
  double time = 0.0;  // seconds of game time
  std::string replayId;
  std::string replayFile;  // the posted file, kept so anyone can watch it
};

struct ScoreStored {
  std::int64_t totalStars = 0;  // the player's board score after the post
  bool bestTime = false;        // the post is the player's best time on its level
};

struct StarsEntry {
  std::int32_t rank = 0;
  std::string playerId;
  std::string name;
  std::int64_t score = 0;
};

struct TimeEntry {
  std::int32_t rank = 0;
  std::string playerId;
  std::string name;
  double time = 0.0;
  std::int32_t stars = 0;  // of the run that made the time
  std::string replayId;
};

class BoardStore {
 public:
  virtual ~BoardStore() = default;

  /// A new player; false when the id or token hash is already taken.
  virtual bool CreatePlayer(const std::string& id, const std::string& name, const std::string& tokenHash) = 0;
  virtual std::optional<PlayerRow> PlayerByTokenHash(const std::string& tokenHash) = 0;
  virtual bool Rename(const std::string& playerId, const std::string& name) = 0;

  /// Keeps the replay and updates the player's bests on its level and star total, in one transaction.
  virtual ScoreStored AddScore(const VerifiedScore& score) = 0;

  /// Players with at least one star, by total stars; ties go to whoever reached the total first.
  virtual std::vector<StarsEntry> TopStars(int limit) = 0;
  virtual std::optional<StarsEntry> PlayerStars(const std::string& playerId) = 0;
  /// Each player's best time on `level`, fastest first; ties go to whoever made the time first.
  virtual std::vector<TimeEntry> TopTimes(std::int32_t level, int limit) = 0;
  virtual std::optional<TimeEntry> PlayerTime(std::int32_t level, const std::string& playerId) = 0;
  virtual std::optional<std::string> ReplayFile(const std::string& replayId) = 0;

  /// The database answers.
  virtual bool Healthy() = 0;
  /// Schema version the database is at.
  virtual int SchemaVersion() = 0;
};

/// Opens the store a --database value names: "postgresql://..." or "postgres://..." for PostgreSQL,
/// "sqlite:PATH" or a plain PATH for a SQLite file (created with its directory). Migrates the schema
/// to the newest version. `connections`: PostgreSQL connections this process opens at most. Throws
/// StoreError.
std::unique_ptr<BoardStore> OpenBoardStore(const std::string& url, int connections = 8);
