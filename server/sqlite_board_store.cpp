/*
 * Stores players, replays and per-level bests in SQLite and ranks them for the stars and time
 * boards. The constructor opens the file, migrates the schema and only then prepares the
 * statements, because preparing them needs the tables to exist. Each public method takes the
 * mutex, creates a Done guard, then binds and steps the shared statements, copying columns out
 * before the guard resets them. AddScore is the one method that groups several writes in a
 * transaction: it records the replay, merges it into the player's best and refreshes the stored
 * star total that the stars board sorts by.
 */
#include "sqlite_board_store.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "board_schema.h"

namespace {

// Wall-clock microseconds since the epoch. They are stored as creation times and as tie-breakers
// on both boards, where the earlier time ranks ahead.
std::int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One prepared statement: bound, stepped and reset for each use.
class Query {
 public:
  Query(sqlite3* db, const char* sql) : db_(db) {
    // The persistent flag tells SQLite that the statement will be kept and reused for long. On
    // failure stmt_ stays null, so throwing from here leaks nothing although the destructor will
    // not run.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
      throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
  }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Starts a use: the previous one's bindings and row are dropped.
  Query& Use() {
    // Reset has to come before binding: SQLite refuses to bind to a statement that is still in the
    // middle of a run. Bindings survive a reset, hence the separate clear.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    next_ = 1;
    return *this;
  }
  Query& Bind(const std::string& text) {
    // Parameters fill from left to right, starting at 1. SQLITE_TRANSIENT makes SQLite copy the
    // bytes, so the caller's string may go away before Step.
    Check(sqlite3_bind_text(stmt_, next_++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Query& BindBlob(const std::string& bytes) {
    Check(sqlite3_bind_blob(stmt_, next_++, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // Callers cast 32-bit values to std::int64_t because a plain int would be ambiguous between this
  // overload and the double one.
  Query& Bind(std::int64_t value) {
    Check(sqlite3_bind_int64(stmt_, next_++, value));
    return *this;
  }
  Query& Bind(double value) {
    Check(sqlite3_bind_double(stmt_, next_++, value));
    return *this;
  }
  /// True while a row is there; a constraint failure reads as `constraint` when asked for.
  bool Step(bool* constraint = nullptr) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Masking keeps the primary code, so extended codes match too: SQLITE_CONSTRAINT_UNIQUE is
    // 2067, and 2067 & 0xFF is 19, SQLITE_CONSTRAINT. Without a `constraint` pointer the same
    // failure throws.
    if (constraint != nullptr && (rc & 0xFF) == SQLITE_CONSTRAINT) {
      *constraint = true;
      return false;
    }
    throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  void Run() {
    while (Step()) {
    }
  }
  std::string Text(int column) const {
    // Read as a blob so that the length comes from SQLite and embedded zero bytes survive; this
    // also lets ReplayFile use it for binary data. SQLite gives a null pointer for NULL and for a
    // zero-length blob, and both become an empty string. The byte count is asked for after the
    // pointer, the order SQLite recommends.
    const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  double Real(int column) const { return sqlite3_column_double(stmt_, column); }
  // Ends a use: a statement left on a row would hold its read snapshot open after the call.
  void Reset() { sqlite3_reset(stmt_); }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw StoreError(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int next_ = 1;
};

void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // The text is copied before sqlite3_free, since SQLite allocated the message and the exception
    // must outlive it.
    std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    throw StoreError("sqlite: " + text);
  }
}

// A write transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Query& begin, Query& commit, Query& rollback) : commit_(commit), rollback_(rollback) {
    // If BEGIN throws, the object was never constructed and its destructor does not run, so no
    // rollback is tried for a transaction that never opened.
    begin.Use().Run();
  }
  ~Transaction() {
    if (!done_) {
      // The destructor may run while another exception unwinds, and a second one escaping would
      // end the process, so a failed rollback is swallowed.
      try {
        rollback_.Use().Run();
      } catch (const StoreError&) {
      }
    }
  }
  void Commit() {
    commit_.Use().Run();
    // Set only after COMMIT succeeds; a COMMIT that throws leaves it false and the destructor
    // rolls back.
    done_ = true;
  }

 private:
  Query& commit_;
  Query& rollback_;
  bool done_ = false;
};

}  // namespace

struct SqliteBoardStore::Statements {
  // BEGIN IMMEDIATE takes the write lock at once, so what AddScore reads cannot be changed by
  // another connection before it writes. In upsertBest, stars and time are kept independently:
  // with 3 stars in 40.0 s stored, a run of 2 stars in 35.0 s leaves stars at 3 but sets best_time
  // 35.0, time_stars 2 and the new replay. An equal time keeps the older replay and time_at. The
  // right-hand sides all see the row as it was before the update, so the order of the assignments
  // does not matter.
  explicit Statements(sqlite3* db)
      : begin(db, "BEGIN IMMEDIATE"),
        commit(db, "COMMIT"),
        rollback(db, "ROLLBACK"),
        insertPlayer(db, "INSERT INTO players(id, name, token_hash, created_at) VALUES(?, ?, ?, ?)"),
        playerByToken(db, "SELECT id, name FROM players WHERE token_hash = ?"),
        rename(db, "UPDATE players SET name = ? WHERE id = ?"),
        insertReplay(db,
                     "INSERT INTO replays(id, player_id, level, stars, time, file, created_at) "
                     "VALUES(?, ?, ?, ?, ?, ?, ?)"),
        bestTime(db, "SELECT best_time FROM bests WHERE player_id = ? AND level = ?"),
        upsertBest(db,
                   "INSERT INTO bests(player_id, level, stars, best_time, time_stars, time_at, replay_id) "
                   "VALUES(?1, ?2, ?3, ?4, ?3, ?5, ?6) ON CONFLICT(player_id, level) DO UPDATE SET "
                   "stars = max(bests.stars, excluded.stars), "
                   "replay_id = CASE WHEN excluded.best_time < bests.best_time THEN excluded.replay_id ELSE bests.replay_id END, "
                   "time_stars = CASE WHEN excluded.best_time < bests.best_time THEN excluded.time_stars ELSE bests.time_stars END, "
                   "time_at = CASE WHEN excluded.best_time < bests.best_time THEN excluded.time_at ELSE bests.time_at END, "
                   "best_time = min(bests.best_time, excluded.best_time)"),
        sumStars(db, "SELECT COALESCE(SUM(stars), 0) FROM bests WHERE player_id = ?"),
        total(db, "SELECT total_stars FROM players WHERE id = ?"),
        setTotal(db, "UPDATE players SET total_stars = ?, stars_at = ? WHERE id = ?"),
        topStars(db,
                 "SELECT id, name, total_stars FROM players WHERE total_stars > 0 "
                 "ORDER BY total_stars DESC, stars_at, id LIMIT ?"),
        playerStars(db, "SELECT name, total_stars, stars_at FROM players WHERE id = ?"),
        aheadStars(db,
                   "SELECT (SELECT COUNT(*) FROM players WHERE total_stars > ?1) + "
                   "(SELECT COUNT(*) FROM players WHERE total_stars = ?1 AND (stars_at < ?2 OR (stars_at = ?2 AND id < ?3)))"),
        topTimes(db,
                 "SELECT b.player_id, p.name, b.best_time, b.time_stars, b.replay_id FROM bests b "
                 "JOIN players p ON p.id = b.player_id WHERE b.level = ? "
                 "ORDER BY b.best_time, b.time_at, b.player_id LIMIT ?"),
        playerTime(db,
                   "SELECT p.name, b.best_time, b.time_stars, b.replay_id, b.time_at FROM bests b "
                   "JOIN players p ON p.id = b.player_id WHERE b.level = ? AND b.player_id = ?"),
        // Two counts, each a range of the level board's index (one OR would scan the level).
        aheadTime(db,
                  "SELECT (SELECT COUNT(*) FROM bests WHERE level = ?1 AND best_time < ?2) + "
                  "(SELECT COUNT(*) FROM bests WHERE level = ?1 AND best_time = ?2 AND "
                  "(time_at < ?3 OR (time_at = ?3 AND player_id < ?4)))"),
        replayFile(db, "SELECT file FROM replays WHERE id = ?"),
        version(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version"),
        ping(db, "SELECT 1") {}

  // Built in place, in this order; if one fails to prepare, those already built are finalized as
  // the exception unwinds.
  Query begin, commit, rollback, insertPlayer, playerByToken, rename, insertReplay, bestTime, upsertBest, sumStars,
      total, setTotal, topStars, playerStars, aheadStars, topTimes, playerTime, aheadTime, replayFile, version, ping;

  // Leaves out begin, commit and rollback, which return no rows. A new statement that reads or
  // writes tables must be added to this list, or it can stay open after a call.
  void ResetAll() {
    for (Query* q : {&insertPlayer, &playerByToken, &rename, &insertReplay, &bestTime, &upsertBest, &sumStars, &total,
                     &setTotal, &topStars, &playerStars, &aheadStars, &topTimes, &playerTime, &aheadTime, &replayFile,
                     &version, &ping}) {
      q->Reset();
    }
  }
};

namespace {

// Every public call ends with no statement left open, whichever way it leaves.
class Done {
 public:
  explicit Done(SqliteBoardStore::Statements& statements) : statements_(statements) {}
  // Declared after the lock in each method, so it is destroyed first and the resets happen while
  // the mutex is still held.
  ~Done() { statements_.ResetAll(); }
  Done(const Done&) = delete;
  Done& operator=(const Done&) = delete;

 private:
  SqliteBoardStore::Statements& statements_;
};

}  // namespace

SqliteBoardStore::SqliteBoardStore(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure to create the folder is ignored here because the open that follows then fails and
  // reports the path. A bare file name has no parent, so nothing is created.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails. It carries the error text and still
    // has to be closed, so the message is copied first.
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open " + path + ": " + message);
  }
  try {
    // Waits up to 5000 ms for a lock held by another connection before giving up. Set first so
    // that it also covers the journal switch and the migrations.
    sqlite3_busy_timeout(db_, 5000);
    // Foreign keys are off by default, are set per connection and cannot be switched inside a
    // transaction, so this comes before Migrate opens one.
    Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
    Migrate();
    statements_ = std::make_unique<Statements>(db_);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the cleanup is done here, in the
    // destructor's order.
    statements_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteBoardStore::~SqliteBoardStore() {
  // Statements go before the connection: sqlite3_close refuses to close while prepared statements
  // remain.
  statements_.reset();
  sqlite3_close(db_);
}

// Brings the schema up to date, one transaction per migration, so a failure keeps the earlier
// steps and undoes the failing one whole. With version 2 stored and migrations 1, 2 and 3, only 3
// runs. The list must ascend, because anything at or below the highest recorded version is
// skipped.
void SqliteBoardStore::Migrate() {
  Exec(db_, "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
  for (const Migration& migration : SqliteMigrations()) {
    Exec(db_, "BEGIN IMMEDIATE");
    try {
      // Read again inside each write transaction, so of two processes starting together, the
      // second sees the version the first recorded and skips that step.
      Query current(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
      current.Use().Step();
      if (current.Int(0) < migration.version) {
        Exec(db_, std::string(migration.sql));
        Query record(db_, "INSERT INTO schema_version(version) VALUES(?)");
        record.Use().Bind(static_cast<std::int64_t>(migration.version)).Run();
      }
      Exec(db_, "COMMIT");
    } catch (...) {
      // Called directly and its result ignored, so that the original error is the one rethrown.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

// Returns false when the insert breaks a constraint, without saying which one; other database
// errors throw.
bool SqliteBoardStore::CreatePlayer(const std::string& id, const std::string& name, const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  bool taken = false;
  statements_->insertPlayer.Use().Bind(id).Bind(name).Bind(tokenHash).Bind(NowMicros()).Step(&taken);
  return !taken;
}

std::optional<PlayerRow> SqliteBoardStore::PlayerByTokenHash(const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  Query& q = statements_->playerByToken.Use().Bind(tokenHash);
  if (!q.Step()) return std::nullopt;
  return PlayerRow{q.Text(0), q.Text(1)};
}

bool SqliteBoardStore::Rename(const std::string& playerId, const std::string& name) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  statements_->rename.Use().Bind(name).Bind(playerId).Run();
  // SQLite counts matched rows, even when the name is unchanged, so false means that no player has
  // this id.
  return sqlite3_changes(db_) == 1;
}

ScoreStored SqliteBoardStore::AddScore(const VerifiedScore& score) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  Statements& s = *statements_;
  const std::int64_t now = NowMicros();
  Transaction transaction(s.begin, s.commit, s.rollback);
  ScoreStored stored;
  Query& previous = s.bestTime.Use().Bind(score.playerId).Bind(static_cast<std::int64_t>(score.level));
  // True for a first run on the level or a strictly faster one. It must be read before the upsert
  // overwrites best_time.
  stored.bestTime = !previous.Step() || score.time < previous.Real(0);
  s.insertReplay.Use()
      .Bind(score.replayId)
      .Bind(score.playerId)
      .Bind(static_cast<std::int64_t>(score.level))
      .Bind(static_cast<std::int64_t>(score.stars))
      .Bind(score.time)
      .BindBlob(score.replayFile)
      .Bind(now)
      .Run();
  // Bound in the order of ?1 to ?6; the stars value, ?3, fills both stars and time_stars.
  s.upsertBest.Use()
      .Bind(score.playerId)
      .Bind(static_cast<std::int64_t>(score.level))
      .Bind(static_cast<std::int64_t>(score.stars))
      .Bind(score.time)
      .Bind(now)
      .Bind(score.replayId)
      .Run();
  Query& sum = s.sumStars.Use().Bind(score.playerId);
  sum.Step();
  stored.totalStars = sum.Int(0);
  Query& total = s.total.Use().Bind(score.playerId);
  // Throwing here rolls back the replay and best written above.
  if (!total.Step()) throw StoreError("no such player");
  // stars_at moves only when the total changes, so replaying a level without gaining stars does
  // not cost the player their place among equal totals.
  if (total.Int(0) != stored.totalStars) s.setTotal.Use().Bind(stored.totalStars).Bind(now).Bind(score.playerId).Run();
  // Releases the rows that the reads above still stand on, so that COMMIT also ends their
  // snapshot.
  s.ResetAll();
  transaction.Commit();
  return stored;
}

std::vector<StarsEntry> SqliteBoardStore::TopStars(int limit) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  std::vector<StarsEntry> entries;
  Query& q = statements_->topStars.Use().Bind(static_cast<std::int64_t>(limit));
  while (q.Step()) {
    // The rank is the position in the query's order, so equal totals still get distinct ranks. A
    // negative limit means no limit to SQLite.
    entries.push_back({static_cast<std::int32_t>(entries.size() + 1), q.Text(0), q.Text(1), q.Int(2)});
  }
  return entries;
}

std::optional<StarsEntry> SqliteBoardStore::PlayerStars(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  Query& q = statements_->playerStars.Use().Bind(playerId);
  // A total of zero counts as unranked, matching the filter in topStars.
  if (!q.Step() || q.Int(1) <= 0) return std::nullopt;
  StarsEntry entry{0, playerId, q.Text(0), q.Int(1)};
  const std::int64_t at = q.Int(2);
  // Counts the players ahead by the same order as topStars: higher total, then earlier stars_at,
  // then smaller id. With totals 50, 42 and 42, the later 42 has two ahead and gets rank 3. The
  // first query still stands on its row, so both reads see the same snapshot.
  Query& ahead = statements_->aheadStars.Use().Bind(entry.score).Bind(at).Bind(playerId);
  ahead.Step();
  entry.rank = static_cast<std::int32_t>(ahead.Int(0) + 1);
  return entry;
}

std::vector<TimeEntry> SqliteBoardStore::TopTimes(std::int32_t level, int limit) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  std::vector<TimeEntry> entries;
  Query& q = statements_->topTimes.Use().Bind(static_cast<std::int64_t>(level)).Bind(static_cast<std::int64_t>(limit));
  while (q.Step()) {
    entries.push_back({static_cast<std::int32_t>(entries.size() + 1), q.Text(0), q.Text(1), q.Real(2),
                       static_cast<std::int32_t>(q.Int(3)), q.Text(4)});
  }
  return entries;
}

std::optional<TimeEntry> SqliteBoardStore::PlayerTime(std::int32_t level, const std::string& playerId) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  Query& q = statements_->playerTime.Use().Bind(static_cast<std::int64_t>(level)).Bind(playerId);
  if (!q.Step()) return std::nullopt;
  TimeEntry entry{0, playerId, q.Text(0), q.Real(1), static_cast<std::int32_t>(q.Int(2)), q.Text(3)};
  const std::int64_t at = q.Int(4);
  // The time bound here was just read from the database, so the equality test for ties compares
  // the same double, with no rounding between.
  Query& ahead =
      statements_->aheadTime.Use().Bind(static_cast<std::int64_t>(level)).Bind(entry.time).Bind(at).Bind(playerId);
  ahead.Step();
  entry.rank = static_cast<std::int32_t>(ahead.Int(0) + 1);
  return entry;
}

std::optional<std::string> SqliteBoardStore::ReplayFile(const std::string& replayId) {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  Query& q = statements_->replayFile.Use().Bind(replayId);
  if (!q.Step()) return std::nullopt;
  return q.Text(0);
}

bool SqliteBoardStore::Healthy() {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  try {
    // A ping that fails with a StoreError reads as unhealthy instead of reaching the caller.
    return statements_->ping.Use().Step();
  } catch (const StoreError&) {
    return false;
  }
}

int SqliteBoardStore::SchemaVersion() {
  std::lock_guard lock(mutex_);
  const Done done(*statements_);
  Query& q = statements_->version.Use();
  // The aggregate returns one row even for an empty table, where COALESCE makes the version 0.
  q.Step();
  return static_cast<int>(q.Int(0));
}
