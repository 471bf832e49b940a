/*
 * Keeps players and their best scores in SQLite tables reached through the connection of a
 * PrefsStore, and answers the games service calls from them. A request does its database work at
 * once, with statements that Prepare compiled, and hands the result to Answer; the callback runs
 * later, when Pump empties answers_. Activate has to come first, then SignIn, and scores can be
 * loaded or reported only after a Pump has delivered the successful sign-in. When the statements
 * cannot be prepared, db_ is null and the database helpers return false.
 */
#include "platform/services/local_games_service.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/base/log.h"
#include "platform/store/prefs_store.h"

namespace {
constexpr const char* kTag = "Games service: ";

// Binds text; an empty view may carry a null pointer, which SQLite would take as NULL.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text need not live until the
  // statement is stepped.
  return sqlite3_bind_text(stmt, index, text.data() != nullptr ? text.data() : "", static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
}

// The text is copied because SQLite's pointer is good only until the next step or reset. A NULL
// column reads as empty, and the byte count keeps text with embedded zeros whole.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

// Leaves a statement ready for the next use whatever happened.
struct StatementUse {
  sqlite3_stmt* stmt;
  // SQLite refuses new bindings on a statement that was stepped but not reset, so a return that
  // skipped this would make the next use fail. The statement itself stays owned by the service.
  ~StatementUse() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

}  // namespace

// The id is fixed, so the stored scores stay with the player when USER changes; only the display
// name follows it.
PlayerProfile LocalGamesService::DefaultLocalPlayer() {
  const char* user = std::getenv("USER");
  return {"local-player", user != nullptr && *user != '\0' ? user : "Player", ""};
}

// Returns a service even when Prepare fails, so callers need no null check; score calls then
// answer with false. A null store is replaced by one in memory.
std::unique_ptr<LocalGamesService> LocalGamesService::Open(std::shared_ptr<PrefsStore> store,
                                                           PlayerProfile localPlayer) {
  if (!store) store = PrefsStore::OpenInMemory();
  auto service = std::unique_ptr<LocalGamesService>(new LocalGamesService(std::move(store), std::move(localPlayer)));
  std::string reason;
  if (!service->Prepare(reason)) {
    // The store made the tables; only a store that failed to open at all gets here.
    Log::Error(std::string(kTag) + "the scores cannot be kept (" + reason + "); every score call answers as failed");
  }
  return service;
}

std::unique_ptr<LocalGamesService> LocalGamesService::OpenInMemory(PlayerProfile localPlayer) {
  return Open(PrefsStore::OpenInMemory(), std::move(localPlayer));
}

// db_ is taken from store_, so store_ has to be declared before it in the class. Holding the store
// keeps it alive until the destructor has finalized the statements.
LocalGamesService::LocalGamesService(std::shared_ptr<PrefsStore> store, PlayerProfile localPlayer)
    : store_(std::move(store)), db_(store_->Connection()), localPlayer_(std::move(localPlayer)) {}

LocalGamesService::~LocalGamesService() {
  for (sqlite3_stmt*& stmt : statements_) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
}

bool LocalGamesService::InMemory() const { return store_->InMemory(); }

bool LocalGamesService::Prepare(std::string& error) {
  if (db_ == nullptr) {
    error = "no database";
    return false;
  }
  // The order has to match the index constants such as kTop and kCountBetter, by which the methods
  // pick their statement.
  static constexpr const char* kSql[kStatementCount] = {
      "INSERT INTO games_players(player_id, display_name, avatar) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(player_id) DO UPDATE SET display_name = excluded.display_name, avatar = excluded.avatar",
      "SELECT display_name, avatar FROM games_players WHERE player_id = ?1",
      "INSERT INTO games_scores(board, player_id, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(board, player_id) DO UPDATE SET value = max(value, excluded.value)",
      "SELECT player_id, value FROM games_scores WHERE board = ?1 ORDER BY value DESC, player_id ASC LIMIT ?2",
      "SELECT value FROM games_scores WHERE board = ?1 AND player_id = ?2",
      "SELECT COUNT(*) FROM games_scores WHERE board = ?1 AND value > ?2",
  };
  for (int i = 0; i < kStatementCount; ++i) {
    if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) != SQLITE_OK) {
      // A table of the same name but another layout: not ours to change.
      error = std::string("cannot prepare a statement: ") + sqlite3_errmsg(db_);
      // Slots not reached yet are null, which sqlite3_finalize accepts. Clearing db_ afterwards
      // turns later calls away before they touch a statement.
      for (sqlite3_stmt*& stmt : statements_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
      }
      db_ = nullptr;
      return false;
    }
  }
  return true;
}

void LocalGamesService::Debug(const std::string& text) const {
  if (debugLog_) Log::Debug(kTag + text);
}

// sqlite3_errmsg describes the latest call on the connection, so this has to run right after the
// failure, before StatementUse resets the statement.
void LocalGamesService::DatabaseError(const std::string& what) const {
  Log::Error(kTag + what + " failed: " + (db_ != nullptr ? sqlite3_errmsg(db_) : "no database"));
}

void LocalGamesService::SetDebugLog(bool enabled) { debugLog_ = enabled; }

void LocalGamesService::Activate() {
  active_ = true;
  Debug("active");
}

std::string LocalGamesService::LocalPlayerId() const { return signedIn_ ? localPlayer_.id : std::string(); }

void LocalGamesService::SignIn(std::function<void(bool)> done) {
  bool ok = active_ && acceptSignIn_;
  if (!active_) Debug("sign-in refused: the service is not active");
  if (ok && !PutProfile(localPlayer_)) ok = false;  // a player we cannot record cannot hold scores
  Debug(ok ? "player " + localPlayer_.id + " signs in" : std::string("sign-in failed"));
  // The player counts as signed in once this answer runs, not when SignIn returns. The flag is set
  // before the callback, so done can already load scores.
  Answer([this, ok, done = std::move(done)] {
    if (ok) signedIn_ = true;
    if (done) done(ok);
  });
}

bool LocalGamesService::PutProfile(const PlayerProfile& profile) {
  if (db_ == nullptr) return false;
  sqlite3_stmt* stmt = statements_[kPutProfile];
  StatementUse use{stmt};
  if (BindText(stmt, 1, profile.id) != SQLITE_OK || BindText(stmt, 2, profile.displayName) != SQLITE_OK ||
      BindText(stmt, 3, profile.avatar) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) {
    DatabaseError("storing the profile of " + profile.id);
    return false;
  }
  return true;
}

// The statement keeps the higher value: with 500 stored, a report of 300 leaves 500 and still
// returns true, because nothing failed.
bool LocalGamesService::PutScore(const std::string& board, const std::string& playerId, int64_t value) {
  if (db_ == nullptr) return false;
  sqlite3_stmt* stmt = statements_[kPutScore];
  StatementUse use{stmt};
  if (BindText(stmt, 1, board) != SQLITE_OK || BindText(stmt, 2, playerId) != SQLITE_OK ||
      sqlite3_bind_int64(stmt, 3, value) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) {
    DatabaseError("storing a score on " + board);
    return false;
  }
  return true;
}

bool LocalGamesService::TopScores(const std::string& board, std::vector<ScoreEntry>& out) const {
  out.clear();
  if (db_ == nullptr) return false;
  sqlite3_stmt* stmt = statements_[kTop];
  StatementUse use{stmt};
  if (BindText(stmt, 1, board) != SQLITE_OK || sqlite3_bind_int(stmt, 2, kTopScoreCount) != SQLITE_OK) {
    DatabaseError("reading the scores of " + board);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ScoreEntry entry{ColumnText(stmt, 0), 0, sqlite3_column_int64(stmt, 1)};
    // Best first: an equal score shares the place above, the next one skips.
    const bool tie = !out.empty() && out.back().value == entry.value;
    // The size is read before the entry is added, so it counts the rows above. Values 900, 700,
    // 700 and 500 get ranks 1, 2, 2 and 4.
    entry.rank = tie ? out.back().rank : static_cast<int32_t>(out.size()) + 1;
    out.push_back(std::move(entry));
  }
  if (rc != SQLITE_DONE) {
    DatabaseError("reading the scores of " + board);
    out.clear();
    return false;
  }
  return true;
}

// The rank is one more than the number of strictly higher scores, which gives ties the same place
// as in TopScores: 700 below a single 900 is second, however many others have 700. True with an
// empty out means the player has no score.
bool LocalGamesService::PlayerScore(const std::string& board, const std::string& playerId,
                                    std::optional<ScoreEntry>& out) const {
  out.reset();
  if (db_ == nullptr) return false;
  int64_t value = 0;
  {
    // The inner scope resets this statement before the ranking query starts; value is carried out
    // as a plain number.
    sqlite3_stmt* stmt = statements_[kGetScore];
    StatementUse use{stmt};
    if (BindText(stmt, 1, board) != SQLITE_OK || BindText(stmt, 2, playerId) != SQLITE_OK) {
      DatabaseError("reading a score of " + board);
      return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;  // no score yet
    if (rc != SQLITE_ROW) {
      DatabaseError("reading a score of " + board);
      return false;
    }
    value = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_stmt* stmt = statements_[kCountBetter];
  StatementUse use{stmt};
  if (BindText(stmt, 1, board) != SQLITE_OK || sqlite3_bind_int64(stmt, 2, value) != SQLITE_OK ||
      sqlite3_step(stmt) != SQLITE_ROW) {
    DatabaseError("ranking a score of " + board);
    return false;
  }
  const int64_t better = sqlite3_column_int64(stmt, 0);
  out = ScoreEntry{playerId, static_cast<int32_t>(std::min<int64_t>(better + 1, INT32_MAX)), value};
  return true;
}

// The board is read now and delivered later, so a score reported between this call and the next
// Pump is not in the answer.
void LocalGamesService::LoadScores(const std::string& board,
                                   std::function<void(bool, std::vector<ScoreEntry>)> done) {
  std::vector<ScoreEntry> scores;
  bool ok = active_ && signedIn_;
  if (ok) ok = TopScores(board, scores);
  Debug("load scores of " + board + (ok ? ": " + std::to_string(scores.size()) + " entries" : ": failed"));
  Answer([ok, scores = std::move(scores), done = std::move(done)]() mutable {
    if (done) done(ok, std::move(scores));
  });
}

void LocalGamesService::LoadPlayerScore(const std::string& board,
                                        std::function<void(bool, std::optional<ScoreEntry>)> done) {
  std::optional<ScoreEntry> entry;
  bool ok = active_ && signedIn_;
  if (ok) ok = PlayerScore(board, localPlayer_.id, entry);
  Debug("load the score of " + localPlayer_.id + " on " + board + (ok ? "" : ": failed"));
  Answer([ok, entry = std::move(entry), done = std::move(done)]() mutable {
    if (done) done(ok, std::move(entry));
  });
}

// Needs an active service but no sign-in. An id that is unknown or fails to read is left out
// without stopping the rest, so callers must match by id and not by position.
void LocalGamesService::LoadProfiles(const std::vector<std::string>& ids,
                                     std::function<void(std::vector<PlayerProfile>)> done) {
  std::vector<PlayerProfile> profiles;
  if (active_ && db_ != nullptr) {
    sqlite3_stmt* stmt = statements_[kGetProfile];
    for (const std::string& id : ids) {
      StatementUse use{stmt};
      if (BindText(stmt, 1, id) != SQLITE_OK) {
        DatabaseError("reading the profile of " + id);
        continue;
      }
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        profiles.push_back({id, ColumnText(stmt, 0), ColumnText(stmt, 1)});
      } else if (rc != SQLITE_DONE) {
        DatabaseError("reading the profile of " + id);
      }
    }
  }
  Debug("load " + std::to_string(ids.size()) + " profiles: " + std::to_string(profiles.size()) + " found");
  Answer([profiles = std::move(profiles), done = std::move(done)]() mutable {
    if (done) done(std::move(profiles));
  });
}

void LocalGamesService::ReportScore(int64_t value, const std::string& board, std::function<void(bool)> done) {
  bool ok = active_ && signedIn_ && !board.empty();
  if (ok) ok = PutScore(board, localPlayer_.id, value);
  Debug("report " + std::to_string(value) + " on " + board + (ok ? "" : ": failed"));
  Answer([ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

// This computer keeps no level boards and no replays of others.
void LocalGamesService::LoadLevelTimes(int32_t, std::function<void(bool, std::vector<LevelTime>)> done) {
  Answer([done = std::move(done)] { done(false, {}); });
}

void LocalGamesService::LoadReplay(const std::string&, std::function<void(bool, std::string)> done) {
  Answer([done = std::move(done)] { done(false, ""); });
}

void LocalGamesService::Pump() {
  // Answers queued by the callbacks below wait for the next frame (an empty deque still allocates).
  if (answers_.empty()) return;
  std::deque<std::function<void()>> due;
  // The swap lets a callback make new requests: they go into the emptied answers_, not into the
  // deque being walked, whose iterators an insertion would invalidate.
  due.swap(answers_);
  for (auto& answer : due) answer();
}
