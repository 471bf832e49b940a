/*
 * Keeps players, replays and each player's best results in PostgreSQL, through a pool of at most
 * max_ connections. The constructor opens the first connection, migrates the schema and prepares
 * the named statements; later connections are opened on demand and prepared the same way. A public
 * method borrows a connection through a Lease, runs statements by name through Run and gives the
 * connection back when the Lease ends, also on an exception. Database failures surface as
 * StoreError. The mutex guards the idle list and the count of open connections, not the queries.
 */
#include "postgres_board_store.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board_schema.h"

namespace {

// Uses the system clock because these times are stored and compared after a restart. Both boards
// use them to break ties.
std::int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Seventeen significant digits bring a double back unchanged, so a time read from the database
// equals the one that was written.
std::string Real(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

struct Named {
  const char* name;
  const char* sql;
};

// Each connection must prepare all of these before Run can use their names. In upsert_best, stars
// and time are kept apart: with 3 stars and 40.0 s stored, a run of 1 star in 35.5 s leaves stars
// at 3 but sets best_time 35.5, time_stars 1 and the new replay_id. SET expressions all see the
// old row, so their order does not matter. Each ahead_ query must follow the ORDER BY of its top_
// query, or a player's own rank would disagree with the list.
constexpr Named kStatements[] = {
    {"begin", "BEGIN"},
    {"commit", "COMMIT"},
    {"rollback", "ROLLBACK"},
    {"insert_player", "INSERT INTO players(id, name, token_hash, created_at) VALUES($1, $2, $3, $4) ON CONFLICT DO NOTHING"},
    {"player_by_token", "SELECT id, name FROM players WHERE token_hash = $1"},
    {"rename", "UPDATE players SET name = $1 WHERE id = $2"},
    {"lock_player", "SELECT total_stars FROM players WHERE id = $1 FOR UPDATE"},
    {"insert_replay",
     "INSERT INTO replays(id, player_id, level, stars, time, file, created_at) VALUES($1, $2, $3, $4, $5, $6, $7)"},
    {"best_time", "SELECT best_time FROM bests WHERE player_id = $1 AND level = $2"},
    {"upsert_best",
     "INSERT INTO bests(player_id, level, stars, best_time, time_stars, time_at, replay_id) "
     "VALUES($1, $2, $3, $4, $3, $5, $6) ON CONFLICT (player_id, level) DO UPDATE SET "
     "stars = GREATEST(bests.stars, EXCLUDED.stars), "
     "replay_id = CASE WHEN EXCLUDED.best_time < bests.best_time THEN EXCLUDED.replay_id ELSE bests.replay_id END, "
     "time_stars = CASE WHEN EXCLUDED.best_time < bests.best_time THEN EXCLUDED.time_stars ELSE bests.time_stars END, "
     "time_at = CASE WHEN EXCLUDED.best_time < bests.best_time THEN EXCLUDED.time_at ELSE bests.time_at END, "
     "best_time = LEAST(bests.best_time, EXCLUDED.best_time)"},
    {"sum_stars", "SELECT COALESCE(SUM(stars), 0) FROM bests WHERE player_id = $1"},
    {"set_total", "UPDATE players SET total_stars = $1, stars_at = $2 WHERE id = $3"},
    {"top_stars",
     "SELECT id, name, total_stars FROM players WHERE total_stars > 0 ORDER BY total_stars DESC, stars_at, id LIMIT $1"},
    {"player_stars", "SELECT name, total_stars, stars_at FROM players WHERE id = $1"},
    {"ahead_stars",
     "SELECT (SELECT COUNT(*) FROM players WHERE total_stars > $1) + "
     "(SELECT COUNT(*) FROM players WHERE total_stars = $1 AND (stars_at < $2 OR (stars_at = $2 AND id < $3)))"},
    {"top_times",
     "SELECT b.player_id, p.name, b.best_time, b.time_stars, b.replay_id FROM bests b "
     "JOIN players p ON p.id = b.player_id WHERE b.level = $1 ORDER BY b.best_time, b.time_at, b.player_id LIMIT $2"},
    {"player_time",
     "SELECT p.name, b.best_time, b.time_stars, b.replay_id, b.time_at FROM bests b "
     "JOIN players p ON p.id = b.player_id WHERE b.level = $1 AND b.player_id = $2"},
    {"ahead_time",
     "SELECT COUNT(*) FROM bests WHERE level = $1 AND (best_time < $2 OR (best_time = $2 AND "
     "(time_at < $3 OR (time_at = $3 AND player_id < $4))))"},
    {"replay_file", "SELECT file FROM replays WHERE id = $1"},
    {"version", "SELECT COALESCE(MAX(version), 0) FROM schema_version"},
};

// One answer, cleared when it goes.
class Result {
 public:
  // Takes ownership of the result. Copying is disabled because two owners would clear it twice.
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(result_); }
  // The explicit length keeps zero bytes, which would otherwise end the string early in a replay
  // fetched as binary.
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
  }
  std::int64_t Int(int row, int column) const { return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10); }
  double Double(int row, int column) const { return std::strtod(PQgetvalue(result_, row, column), nullptr); }
  // PQcmdTuples gives the row count as text, and an empty string for commands that have none,
  // which reads as 0.
  std::int64_t Affected() const { return std::strtoll(PQcmdTuples(result_), nullptr, 10); }

 private:
  PGresult* result_;
};

// A parameter: text, or binary bytes (the replay file).
struct Param {
  Param(std::string text) : value(std::move(text)) {}  // NOLINT: a parameter reads as its value
  Param(const char* text) : value(text) {}             // NOLINT
  Param(std::int64_t number) : value(std::to_string(number)) {}  // NOLINT
  // Marks the value as binary so that the server takes the bytes as they are, with no escaping and
  // no stop at a zero byte.
  static Param Bytes(const std::string& bytes) {
    Param p(bytes);
    p.binary = true;
    return p;
  }
  std::string value;
  bool binary = false;
};

// `values` only points into the strings of `params`, which stay alive until the call returns. A
// failed statement throws here, so callers receive a Result only on success.
std::unique_ptr<Result> Run(PGconn* conn, const char* name, const std::vector<Param>& params, bool binaryResult = false) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& p : params) {
    values.push_back(p.value.c_str());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.binary ? 1 : 0);
  }
  PGresult* result = PQexecPrepared(conn, name, static_cast<int>(params.size()), values.data(), lengths.data(),
                                    formats.data(), binaryResult ? 1 : 0);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    // The message belongs to the result, so it is copied before PQclear frees it.
    std::string message = PQresultErrorMessage(result);
    PQclear(result);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    throw StoreError(std::string("postgresql ") + name + ": " + message);
  }
  return std::make_unique<Result>(result);
}

// PQexec accepts several statements in one string, which a prepared statement does not. It suits
// fixed SQL without parameters, such as the migrations.
void Exec(PGconn* conn, const std::string& sql) {
  PGresult* result = PQexec(conn, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  std::string message = PQresultErrorMessage(result);
  PQclear(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw StoreError("postgresql: " + message);
}

}  // namespace

// A connection borrowed from the pool for one call; a broken one is closed instead of returned.
class PostgresBoardStore::Lease {
 public:
  // Code that holds a Lease must not call another method that takes one: with max_ at 1 it would
  // wait for the connection it holds itself.
  explicit Lease(PostgresBoardStore& store) : store_(store), conn_(store.Acquire()) {}
  ~Lease() { store_.Release(conn_); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  PGconn* operator*() const { return conn_; }

 private:
  PostgresBoardStore& store_;
  PGconn* conn_;
};

PostgresBoardStore::PostgresBoardStore(const std::string& url, int connections) : url_(url), max_(connections) {
  PGconn* first = Connect();
  // Migration comes before preparing because the statements name tables that it creates. The
  // destructor does not run when a constructor throws, so the connection is closed here.
  try {
    Migrate(first);
    for (const Named& statement : kStatements) {
      PGresult* result = PQprepare(first, statement.name, statement.sql, 0, nullptr);
      const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
      std::string message = PQresultErrorMessage(result);
      PQclear(result);
      if (!ok) throw StoreError(std::string("postgresql prepare ") + statement.name + ": " + message);
    }
  } catch (...) {
    PQfinish(first);
    throw;
  }
  idle_.push_back(first);
  open_ = 1;
}

// Closes idle connections only, so no call may still hold a Lease when the store goes.
PostgresBoardStore::~PostgresBoardStore() {
  for (PGconn* conn : idle_) PQfinish(conn);
}

pg_conn* PostgresBoardStore::Connect() {
  PGconn* conn = PQconnectdb(url_.c_str());
  // libpq hands back a connection object even when connecting fails. It must still be finished,
  // and its message copied before that.
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The URL may carry a password: the message names only what went wrong.
    throw StoreError("cannot connect to PostgreSQL: " + message);
  }
  // Notices ("already exists, skipping") are not the operator's concern.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  return conn;
}

void PostgresBoardStore::Migrate(pg_conn* conn) {
  // Several processes may start at once: one migrates while the others wait on the lock.
  Exec(conn, "BEGIN");
  try {
    // The lock belongs to the transaction and ends with its COMMIT or ROLLBACK. Each process has
    // to use the same number for it to exclude the others.
    Exec(conn, "SELECT pg_advisory_xact_lock(720312)");
    Exec(conn, "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
    Exec(conn, "COMMIT");
  } catch (...) {
    Exec(conn, "ROLLBACK");
    throw;
  }
  // Versions must be listed in ascending order, as each is compared with the highest one recorded.
  // At version 1, migration 1 is skipped and 2 is run; a lower version listed after 2 would be
  // passed over.
  for (const Migration& migration : PostgresMigrations()) {
    Exec(conn, "BEGIN");
    try {
      Exec(conn, "SELECT pg_advisory_xact_lock(720312)");
      // Read again under the lock for each migration, since another process may have applied it
      // while this one waited.
      PGresult* result = PQexec(conn, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
      const int current = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(result, 0, 0)) : -1;
      PQclear(result);
      if (current < 0) throw StoreError("postgresql: cannot read the schema version");
      if (current < migration.version) {
        // The change and its version row share one transaction, so a failure in either leaves
        // neither behind and the next start tries again.
        Exec(conn, std::string(migration.sql));
        Exec(conn, "INSERT INTO schema_version(version) VALUES(" + std::to_string(migration.version) + ")");
      }
      Exec(conn, "COMMIT");
    } catch (...) {
      // Calls PQexec directly because Exec could throw, and that would replace the error being
      // reported.
      PGresult* result = PQexec(conn, "ROLLBACK");
      PQclear(result);
      throw;
    }
  }
}

pg_conn* PostgresBoardStore::Acquire() {
  {
    std::unique_lock lock(mutex_);
    // Waits without a time limit until a connection is idle or there is room to open one.
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
    if (!idle_.empty()) {
      PGconn* conn = idle_.back();
      idle_.pop_back();
      return conn;
    }
    // The place is claimed under the lock, but connecting happens outside it. A slow connect then
    // does not hold up other callers, and the total cannot exceed max_.
    ++open_;
  }
  try {
    PGconn* conn = Connect();
    for (const Named& statement : kStatements) {
      PGresult* result = PQprepare(conn, statement.name, statement.sql, 0, nullptr);
      const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
      PQclear(result);
      if (!ok) {
        // Closed here because the handler below has no access to `conn`; that handler only gives
        // the place back and wakes a waiter, who may now open a connection.
        PQfinish(conn);
        throw StoreError(std::string("postgresql prepare ") + statement.name + " failed");
      }
    }
    return conn;
  } catch (...) {
    std::lock_guard lock(mutex_);
    --open_;
    freed_.notify_one();
    throw;
  }
}

void PostgresBoardStore::Release(pg_conn* conn) {
  std::lock_guard lock(mutex_);
  // A connection still inside a transaction, for instance after a ROLLBACK that failed, would pass
  // its state to the next borrower, so only a quiet one goes back to the pool.
  if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE) {
    idle_.push_back(conn);
  } else {
    PQfinish(conn);  // broken or left inside a transaction: the next call opens a fresh one
    --open_;
  }
  // Either outcome can end a wait in Acquire: there is an idle connection or a free place.
  freed_.notify_one();
}

bool PostgresBoardStore::CreatePlayer(const std::string& id, const std::string& name, const std::string& tokenHash) {
  Lease conn(*this);
  // ON CONFLICT DO NOTHING makes a clash report 0 affected rows instead of an error, so false
  // tells SignUp to try new values.
  return Run(*conn, "insert_player", {id, name, tokenHash, NowMicros()})->Affected() == 1;
}

std::optional<PlayerRow> PostgresBoardStore::PlayerByTokenHash(const std::string& tokenHash) {
  Lease conn(*this);
  auto r = Run(*conn, "player_by_token", {tokenHash});
  if (r->Rows() == 0) return std::nullopt;
  return PlayerRow{r->Text(0, 0), r->Text(0, 1)};
}

// Both boards read names from the players table, so older results appear under the new name as
// well.
bool PostgresBoardStore::Rename(const std::string& playerId, const std::string& name) {
  Lease conn(*this);
  return Run(*conn, "rename", {name, playerId})->Affected() == 1;
}

ScoreStored PostgresBoardStore::AddScore(const VerifiedScore& score) {
  Lease conn(*this);
  const std::int64_t now = NowMicros();
  const std::int64_t level = score.level;
  Run(*conn, "begin", {});
  try {
    // FOR UPDATE holds the player's row until the transaction ends. Two posts by one player then
    // run one after the other, and neither works from a best time or total that the other is
    // changing.
    auto locked = Run(*conn, "lock_player", {score.playerId});
    if (locked->Rows() == 0) throw StoreError("no such player");
    const std::int64_t before = locked->Int(0, 0);
    ScoreStored stored;
    auto previous = Run(*conn, "best_time", {score.playerId, level});
    // Must be read before the upsert overwrites it. The first result on a level counts as a best;
    // an equal time does not, which matches the strict comparison in upsert_best.
    stored.bestTime = previous->Rows() == 0 || score.time < previous->Double(0, 0);
    Run(*conn, "insert_replay",
        {score.replayId, score.playerId, level, static_cast<std::int64_t>(score.stars), Real(score.time),
         Param::Bytes(score.replayFile), now});
    Run(*conn, "upsert_best",
        {score.playerId, level, static_cast<std::int64_t>(score.stars), Real(score.time), now, score.replayId});
    // Summed after the upsert, so it includes this score. Stars per level cannot fall, and so
    // neither can the total: going from 2 to 3 stars on one level turns 7 into 8.
    stored.totalStars = Run(*conn, "sum_stars", {score.playerId})->Int(0, 0);
    // Skipped when the total is unchanged, because stars_at records when it was reached and ties
    // go to the earlier player. Writing it every time would cost a player their place for merely
    // playing again.
    if (stored.totalStars != before) Run(*conn, "set_total", {stored.totalStars, now, score.playerId});
    Run(*conn, "commit", {});
    return stored;
  } catch (...) {
    // A failure here is ignored so that the first error reaches the caller. Release then closes
    // the connection if it is not idle.
    PGresult* result = PQexec(*conn, "ROLLBACK");
    PQclear(result);
    throw;
  }
}

std::vector<StarsEntry> PostgresBoardStore::TopStars(int limit) {
  Lease conn(*this);
  auto r = Run(*conn, "top_stars", {static_cast<std::int64_t>(limit)});
  std::vector<StarsEntry> entries;
  // The rank is the position in the sorted rows, so tied totals still get different ranks.
  for (int i = 0; i < r->Rows(); ++i) entries.push_back({i + 1, r->Text(i, 0), r->Text(i, 1), r->Int(i, 2)});
  return entries;
}

std::optional<StarsEntry> PostgresBoardStore::PlayerStars(const std::string& playerId) {
  Lease conn(*this);
  auto r = Run(*conn, "player_stars", {playerId});
  // top_stars leaves out players without stars, so they have no row here either.
  if (r->Rows() == 0 || r->Int(0, 1) <= 0) return std::nullopt;
  StarsEntry entry{0, playerId, r->Text(0, 0), r->Int(0, 1)};
  // Counts the players who sort before this one. With two on higher totals and one who reached the
  // same total earlier, 3 are ahead and the rank is 4.
  auto ahead = Run(*conn, "ahead_stars", {entry.score, r->Int(0, 2), playerId});
  entry.rank = static_cast<std::int32_t>(ahead->Int(0, 0) + 1);
  return entry;
}

std::vector<TimeEntry> PostgresBoardStore::TopTimes(std::int32_t level, int limit) {
  Lease conn(*this);
  auto r = Run(*conn, "top_times", {static_cast<std::int64_t>(level), static_cast<std::int64_t>(limit)});
  std::vector<TimeEntry> entries;
  for (int i = 0; i < r->Rows(); ++i) {
    entries.push_back({i + 1, r->Text(i, 0), r->Text(i, 1), r->Double(i, 2), static_cast<std::int32_t>(r->Int(i, 3)),
                       r->Text(i, 4)});
  }
  return entries;
}

std::optional<TimeEntry> PostgresBoardStore::PlayerTime(std::int32_t level, const std::string& playerId) {
  Lease conn(*this);
  auto r = Run(*conn, "player_time", {static_cast<std::int64_t>(level), playerId});
  if (r->Rows() == 0) return std::nullopt;
  TimeEntry entry{0, playerId, r->Text(0, 0), r->Double(0, 1), static_cast<std::int32_t>(r->Int(0, 2)), r->Text(0, 3)};
  // The best time goes back as the text it arrived in, so the equality test for ties compares the
  // same value without a detour through double.
  auto ahead = Run(*conn, "ahead_time", {static_cast<std::int64_t>(level), r->Text(0, 1), r->Int(0, 4), playerId});
  entry.rank = static_cast<std::int32_t>(ahead->Int(0, 0) + 1);
  return entry;
}

std::optional<std::string> PostgresBoardStore::ReplayFile(const std::string& replayId) {
  Lease conn(*this);
  // The final argument asks for a binary result; in text form the file's bytes would arrive
  // escaped.
  auto r = Run(*conn, "replay_file", {replayId}, true);
  if (r->Rows() == 0) return std::nullopt;
  return r->Text(0, 0);
}

// Runs a real query, so it also finds a lost connection or a missing version table. It needs a
// Lease like other calls and waits its turn when the pool is busy.
bool PostgresBoardStore::Healthy() {
  try {
    Lease conn(*this);
    Run(*conn, "version", {});
    return true;
  } catch (const StoreError&) {
    return false;
  }
}

int PostgresBoardStore::SchemaVersion() {
  Lease conn(*this);
  return static_cast<int>(Run(*conn, "version", {})->Int(0, 0));
}
