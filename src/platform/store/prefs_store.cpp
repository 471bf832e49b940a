#include "platform/store/prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>
#include <chrono>
#include <string_view>
#include <thread>

#include "platform/store/app_paths.h"
#include "platform/base/log.h"

namespace fs = std::filesystem;

namespace {

// How an open attempt went wrong decides what we do with the file.
enum class OpenProblem {
  None,
  Damaged,      // not a database, corrupt, a newer format or a foreign table: move it aside
  ReadOnly,     // opens, but cannot be written (a read-only file, a journal that is no file)
  Unavailable,  // cannot open or write here (permissions, locks, I/O): leave the file alone
};

struct OpenResult {
  sqlite3* db = nullptr;
  OpenProblem problem = OpenProblem::None;
  std::string reason;
};

OpenProblem Classify(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return OpenProblem::Damaged;
    case SQLITE_ERROR:
      // A schema-format byte no SQLite knows: the file is damaged, and stays so at every start.
      if (db != nullptr && std::string_view(sqlite3_errmsg(db)).find("unsupported file format") != std::string_view::npos)
        return OpenProblem::Damaged;
      return OpenProblem::Unavailable;
    case SQLITE_READONLY:
      return OpenProblem::ReadOnly;
    default:
      return OpenProblem::Unavailable;
  }
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

// Runs one statement to completion, passing each row's first column (as text) to `row`.
template <class RowFn>
int RunSql(sqlite3* db, const char* sql, RowFn&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return rc;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    row(stmt, text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string());
  }
  const int finalizeRc = sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  return finalizeRc;
}

int RunSql(sqlite3* db, const char* sql) {
  return RunSql(db, sql, [](sqlite3_stmt*, const std::string&) {});
}

OpenResult Fail(sqlite3* db, int rc, std::string what) {
  OpenResult result;
  result.problem = Classify(db, rc);
  result.reason = std::move(what) + ": " + Describe(db, rc);
  sqlite3_close(db);
  return result;
}

OpenResult Damaged(sqlite3* db, std::string reason) {
  sqlite3_close(db);
  return {nullptr, OpenProblem::Damaged, std::move(reason)};
}

std::string CreateTableSql() {
  return "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
         "PRAGMA user_version=" + std::to_string(PrefsStore::kFormatVersion) + ";";
}

// The games service's tables live in the same file, made (and checked, and recovered) with it.
constexpr const char* kGamesTablesSql =
    "CREATE TABLE IF NOT EXISTS games_players(player_id TEXT PRIMARY KEY NOT NULL, "
    "display_name TEXT NOT NULL, avatar TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS games_scores(board TEXT NOT NULL, player_id TEXT NOT NULL, "
    "value INTEGER NOT NULL, PRIMARY KEY(board, player_id));";

// True when `table` is absent or has exactly `expected` columns.
int TableFits(sqlite3* db, const char* table, const std::vector<std::string>& expected, bool& fits) {
  std::vector<std::string> columns;
  const int rc = RunSql(db, (std::string("PRAGMA table_info(") + table + ")").c_str(),
                        [&](sqlite3_stmt* s, const std::string&) {
                          const unsigned char* name = sqlite3_column_text(s, 1);
                          columns.emplace_back(name != nullptr ? reinterpret_cast<const char*>(name) : "");
                        });
  fits = columns.empty() || columns == expected;
  return rc;
}

// The store holds the games service's token, a secret of the player's: the file and its journals are
// the owner's alone (0600). A new file is made so before SQLite opens it (SQLite gives the journals the
// file's mode), and one an older game left readable by others is narrowed. Another's file, a link or a
// file that is not regular is left as it is.
void KeepPrivate(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string file = path + suffix;
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (*suffix == '\0' ? O_CREAT : 0);
    const int fd = ::open(file.c_str(), flags, 0600);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
      ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
  }
}

// Opens `path` (":memory:" for a store in memory), checks what is in it and readies it for use.
OpenResult TryOpen(const std::string& path) {
  if (path != ":memory:") KeepPrivate(path);
  sqlite3* db = nullptr;
  // Main thread only: no SQLite mutexes needed.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc, "cannot open");
  const bool inMemory = path == ":memory:";
  if (inMemory) {
    // A database just made in memory holds nothing to check: only the table is needed.
    rc = sqlite3_exec(db, (CreateTableSql() + kGamesTablesSql).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot create the table");
    return {db, OpenProblem::None, {}};
  }

  // Another copy of the game (or the sqlite3 shell) may briefly hold the lock.
  rc = sqlite3_busy_timeout(db, 2000);
  if (rc != SQLITE_OK) return Fail(db, rc, "cannot set the busy timeout");

  // Read the format before changing anything: a newer game's file is kept as it is.
  int version = 0;
  rc = RunSql(db, "PRAGMA user_version", [&](sqlite3_stmt* s, const std::string&) {
    version = sqlite3_column_int(s, 0);
  });
  if (rc != SQLITE_OK) return Fail(db, rc, "cannot read the format version");
  if (version > PrefsStore::kFormatVersion)
    return Damaged(db, "written in a newer format (version " + std::to_string(version) + ")");

  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close(db);
    return {nullptr, OpenProblem::ReadOnly, "the file is read-only"};
  }

  // The full check, not quick_check: only it compares every index with its table, and a flipped bit
  // there makes entries vanish silently. The store is small, so it costs well under a millisecond.
  std::string check;
  rc = RunSql(db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt*, const std::string& text) { check = text; });
  if (rc != SQLITE_OK) return Fail(db, rc, "cannot check the file");
  if (check != "ok") {
    // SQLite's report may run over several lines; the log line must stay one.
    for (char& c : check)
      if (c == '\n' || c == '\r') c = ' ';
    return Damaged(db, "integrity check failed: " + check);
  }

  std::string mode;
  rc = RunSql(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt*, const std::string& text) { mode = text; });
  if (rc != SQLITE_OK) return Fail(db, rc, "cannot switch to the WAL journal");
  if (mode != "wal") {
    sqlite3_close(db);
    return {nullptr, OpenProblem::ReadOnly, "the WAL journal is not available (journal mode " + mode + ")"};
  }
  rc = RunSql(db, "PRAGMA synchronous=FULL");
  if (rc != SQLITE_OK) return Fail(db, rc, "cannot set synchronous=FULL");
  // A store that opens but cannot take a write (a directory where the journal's index belongs opens
  // it read-only) would fail every save: find out now, not at the first win.
  rc = RunSql(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = RunSql(db, "ROLLBACK");
  if (rc != SQLITE_OK) {
    OpenResult result = Fail(db, rc, "cannot write");
    if (result.problem == OpenProblem::Unavailable && (rc & 0xff) != SQLITE_BUSY) result.problem = OpenProblem::ReadOnly;
    return result;
  }

  // The table: create it in a fresh file, or make sure an existing one has our layout.
  std::vector<std::string> columns;
  int primaryKeyColumns = 0;
  rc = RunSql(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s, const std::string&) {
    const unsigned char* name = sqlite3_column_text(s, 1);
    columns.emplace_back(name != nullptr ? reinterpret_cast<const char*>(name) : "");
    if (sqlite3_column_int(s, 5) != 0) ++primaryKeyColumns;
  });
  if (rc != SQLITE_OK) return Fail(db, rc, "cannot read the table layout");
  if (columns.empty()) {
    const std::string create = "BEGIN IMMEDIATE;" + CreateTableSql() + "COMMIT;";
    rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      if (sqlite3_get_autocommit(db) == 0) RunSql(db, "ROLLBACK");
      return Fail(db, rc, "cannot create the table");
    }
  } else if (columns != std::vector<std::string>{"key", "int_value", "text_value"} || primaryKeyColumns != 1) {
    return Damaged(db, "the prefs table has an unexpected layout");
  }
  bool playersFit = true, scoresFit = true;
  if ((rc = TableFits(db, "games_players", {"player_id", "display_name", "avatar"}, playersFit)) != SQLITE_OK ||
      (rc = TableFits(db, "games_scores", {"board", "player_id", "value"}, scoresFit)) != SQLITE_OK)
    return Fail(db, rc, "cannot read the table layout");
  if (!playersFit || !scoresFit) return Damaged(db, "a games table has an unexpected layout");
  rc = sqlite3_exec(db, kGamesTablesSql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc, "cannot create the games tables");
  return {db, OpenProblem::None, {}};
}

// Moves a damaged store (and its journal files) aside under the first free "<path>.damaged-N".
std::string MoveAside(const std::string& path) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    const std::string target = path + ".damaged-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(target, ec)) || fs::exists(fs::symlink_status(target + "-wal", ec))) continue;
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
      // A stale journal beside a fresh file would be replayed into it: it goes with the damaged file.
      if (fs::exists(fs::symlink_status(path + suffix, ec))) {
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) fs::remove(path + suffix, ec);
      }
    }
    return target;
  }
  return {};
}

std::string MarkerPath(const std::string& path) { return path + PrefsStore::kMarkerSuffix; }

// True when `path` is a 0-byte file though a store lived there: its marker is there, or a journal
// with content is.
bool LostToEmpty(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size != 0) return false;
  if (fs::exists(MarkerPath(path), ec)) return true;
  const std::uintmax_t journal = fs::file_size(path + "-wal", ec);
  return !ec && journal > 0;
}

// Leaves the marker beside a store that is in use; it outlives a store truncated to nothing.
void MarkStoreMade(const std::string& path) {
  std::error_code ec;
  const std::string marker = MarkerPath(path);
  if (fs::exists(marker, ec)) return;
  // Best effort: without it a later 0-byte file is taken for a new store, as before.
  std::ofstream out(marker, std::ios::binary | std::ios::trunc);
  out << "A preferences store was made here; an empty " << PrefsStore::kFileName << " beside this file is damage.\n";
}

}  // namespace

namespace {
// A failure to open that may pass (an I/O error, a full disk freed a moment later) is tried again a
// few times before the session falls back to memory.
OpenResult TryOpenPatiently(const std::string& path) {
  OpenResult result = TryOpen(path);
  for (int attempt = 1; attempt <= 3 && result.problem == OpenProblem::Unavailable; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25 * attempt));
    result = TryOpen(path);
  }
  return result;
}

// Journal files that are no files (a directory, say) make a good store open read-only; moved aside
// (they hold nothing), the store opens as it is. False when there were none or they cannot move.
bool MoveOddJournalsAside(const std::string& path) {
  std::error_code ec;
  bool moved = false;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string journal = path + suffix;
    if (!fs::exists(fs::symlink_status(journal, ec)) || fs::is_regular_file(fs::symlink_status(journal, ec))) continue;
    for (int n = 1; n < 1000; ++n) {
      const std::string target = journal + ".damaged-" + std::to_string(n);
      if (fs::exists(fs::symlink_status(target, ec))) continue;
      fs::rename(journal, target, ec);
      if (ec) return false;
      Log::Error("The preferences store's journal " + journal + " is not a file; it is kept as " + target);
      moved = true;
      break;
    }
  }
  return moved;
}

bool IsBusy(const OpenResult& result) {
  return result.reason.find("locked") != std::string::npos || result.reason.find("(code 5)") != std::string::npos;
}
}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& dir) {
  const std::string path = (fs::path(dir) / kFileName).string();
  std::string problem;
  auto ready = [&](OpenResult& opened) -> std::unique_ptr<PrefsStore> {
    auto store = std::unique_ptr<PrefsStore>(new PrefsStore(opened.db, path));
    std::string error;
    if (store->Prepare(error)) {
      MarkStoreMade(path);
      return store;
    }
    problem = error;
    return nullptr;
  };
  if (!AppPaths::MakeDirs(dir)) {
    problem = "the directory " + dir + " cannot be created";
  } else {
    // SQLite takes a 0-byte file for a new, empty database: progress would reset without a word.
    OpenResult first = LostToEmpty(path) ? OpenResult{nullptr, OpenProblem::Damaged,
                                                      "the file is empty (0 bytes) where a store was kept before"}
                                         : TryOpenPatiently(path);
    if (first.problem == OpenProblem::ReadOnly && MoveOddJournalsAside(path)) first = TryOpenPatiently(path);
    std::error_code ec;
    // What stays unusable at every start is moved aside when that frees the path; a store another
    // program holds busy is left alone.
    const bool moveAside = first.problem == OpenProblem::Damaged || first.problem == OpenProblem::ReadOnly ||
                           (first.problem == OpenProblem::Unavailable && !IsBusy(first) &&
                            fs::exists(fs::symlink_status(path, ec)));
    if (first.problem == OpenProblem::None) {
      if (auto store = ready(first)) return store;
    } else if (moveAside) {
      const std::string kept = MoveAside(path);
      if (!kept.empty()) {
        OpenResult fresh = TryOpenPatiently(path);
        if (fresh.problem == OpenProblem::None) {
          if (auto store = ready(fresh)) {
            Log::Error("The preferences store " + path + " cannot be used (" + first.reason + "); it is kept as " +
                       kept + " and an empty store is used");
            store->keptAs_ = fs::path(kept).filename().string();
            store->notice_ = kKeptNotice;
            store->notice_.replace(store->notice_.find("{0}"), 3, store->keptAs_);
            return store;
          }
          problem = "unusable (" + first.reason + "), kept as " + kept + "; the new file failed: " + problem;
        } else {
          problem = "unusable (" + first.reason + "), kept as " + kept + "; the new file failed: " + fresh.reason;
        }
      } else {
        problem = first.reason + ", and it cannot be moved aside";
      }
    } else {
      problem = first.reason;
    }
  }
  Log::Error("The preferences store " + path + " cannot be used (" + problem +
             "); an empty store in memory is used and nothing will be saved");
  auto memory = OpenInMemory();
  memory->notice_ = kVolatileNotice;
  return memory;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  OpenResult result = TryOpen(":memory:");
  std::string error = result.reason;
  if (result.problem == OpenProblem::None) {
    auto store = std::unique_ptr<PrefsStore>(new PrefsStore(result.db, ""));
    if (store->Prepare(error)) return store;
  }
  // Only an out-of-memory SQLite gets here; the store then fails every call without crashing.
  Log::Error("The in-memory preferences store cannot be made: " + error);
  return std::unique_ptr<PrefsStore>(new PrefsStore(nullptr, ""));
}

PrefsStore& PrefsStore::Unusable() {
  // Holds no database, so nothing: every call fails without crashing.
  static PrefsStore none(nullptr, "");
  return none;
}

PrefsStore::PrefsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

PrefsStore::~PrefsStore() {
  for (sqlite3_stmt*& stmt : statements_) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) RunSql(db_, "ROLLBACK");
  // close_v2 cannot fail on a valid handle; this may run during static destruction, when logging is gone.
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

bool PrefsStore::Prepare(std::string& error) {
  if (db_ == nullptr) {
    error = "no database";
    return false;
  }
  static constexpr const char* kSql[kStatementCount] = {
      "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, NULL)",
      "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, NULL, ?2)",
      "SELECT int_value, text_value FROM prefs WHERE key = ?1",
      "DELETE FROM prefs WHERE key = ?1",
  };
  for (int i = 0; i < kStatementCount; ++i) {
    const int rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
    if (rc != SQLITE_OK) {
      error = "cannot prepare a statement: " + Describe(db_, rc);
      return false;
    }
  }
  return true;
}

void PrefsStore::Fail(std::string_view what, std::string_view key) const {
  const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "no database";
  Log::Error("Preferences store: " + std::string(what) + " \"" + std::string(key) + "\" failed: " + message);
}

bool PrefsStore::RunWrite(Statement which, std::string_view key) {
  sqlite3_stmt* stmt = statements_[which];
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc != SQLITE_DONE) {
    Fail(which == kDelete ? "deleting" : "writing", key);
    if (depth_ > 0) transactionFailed_ = true;
    return false;
  }
  return true;
}

bool PrefsStore::SetInt(std::string_view key, int32_t value) {
  if (db_ == nullptr || (depth_ > 0 && transactionFailed_)) return false;
  sqlite3_stmt* stmt = statements_[kSetInt];
  if (sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK ||
      sqlite3_bind_int(stmt, 2, value) != SQLITE_OK) {
    sqlite3_clear_bindings(stmt);
    Fail("binding", key);
    if (depth_ > 0) transactionFailed_ = true;
    return false;
  }
  return RunWrite(kSetInt, key);
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  if (db_ == nullptr || (depth_ > 0 && transactionFailed_)) return false;
  sqlite3_stmt* stmt = statements_[kSetText];
  // An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
  const char* text = value.data() != nullptr ? value.data() : "";
  if (sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK ||
      sqlite3_bind_text(stmt, 2, text, static_cast<int>(value.size()), SQLITE_STATIC) != SQLITE_OK) {
    sqlite3_clear_bindings(stmt);
    Fail("binding", key);
    if (depth_ > 0) transactionFailed_ = true;
    return false;
  }
  return RunWrite(kSetText, key);
}

bool PrefsStore::DeleteKey(std::string_view key) {
  if (db_ == nullptr || (depth_ > 0 && transactionFailed_)) return false;
  sqlite3_stmt* stmt = statements_[kDelete];
  if (sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK) {
    sqlite3_clear_bindings(stmt);
    Fail("binding", key);
    if (depth_ > 0) transactionFailed_ = true;
    return false;
  }
  return RunWrite(kDelete, key);
}

namespace {
// Reads the row of `key` into `onRow`; false when absent or on error (logged by the caller's lambda).
template <class RowFn>
int Lookup(sqlite3_stmt* stmt, std::string_view key, RowFn&& onRow) {
  int rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) onRow(stmt);
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}
}  // namespace

std::optional<PrefsStore::Value> PrefsStore::Find(std::string_view key) const {
  if (db_ == nullptr) return std::nullopt;
  std::optional<Value> found;
  const int rc = Lookup(statements_[kGet], key, [&](sqlite3_stmt* s) {
    Value& v = found.emplace();
    if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
      // A hand-edited value beyond 32 bits is no integer entry of ours.
      const int64_t n = sqlite3_column_int64(s, 0);
      if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
        v.intValue = static_cast<int32_t>(n);
    }
    if (sqlite3_column_type(s, 1) == SQLITE_TEXT) {
      const unsigned char* text = sqlite3_column_text(s, 1);
      v.textValue.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    }
  });
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Fail("reading", key);
    return std::nullopt;
  }
  return found;
}

int32_t PrefsStore::GetInt(std::string_view key) const {
  const std::optional<Value> v = Find(key);
  return v ? v->intValue : 0;
}

std::string PrefsStore::GetString(std::string_view key) const {
  std::optional<Value> v = Find(key);
  return v ? std::move(v->textValue) : std::string();
}

bool PrefsStore::HasKey(std::string_view key) const { return Find(key).has_value(); }

bool PrefsStore::BeginTransaction() {
  if (depth_++ > 0) return !transactionFailed_;
  transactionFailed_ = false;
  if (db_ == nullptr) {
    transactionFailed_ = true;
    return false;
  }
  const int rc = RunSql(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    Log::Error("Preferences store: cannot begin a transaction: " + Describe(db_, rc));
    // No write may run outside the transaction it belongs to.
    transactionFailed_ = true;
    return false;
  }
  return true;
}

bool PrefsStore::EndTransaction(bool commit) {
  if (depth_ <= 0) return false;
  if (!commit) transactionFailed_ = true;
  if (--depth_ > 0) return !transactionFailed_;
  if (db_ == nullptr) return false;
  const bool open = sqlite3_get_autocommit(db_) == 0;
  if (!transactionFailed_ && open) {
    const int rc = RunSql(db_, "COMMIT");
    if (rc == SQLITE_OK) return true;
    Log::Error("Preferences store: commit failed: " + Describe(db_, rc));
  }
  // SQLite may already have rolled back by itself (full disk, I/O error).
  if (sqlite3_get_autocommit(db_) == 0) {
    const int rc = RunSql(db_, "ROLLBACK");
    if (rc != SQLITE_OK) Log::Error("Preferences store: rollback failed: " + Describe(db_, rc));
  }
  return false;
}

PrefsStore::Transaction::Transaction(PrefsStore& store) : store_(store) { store_.BeginTransaction(); }

PrefsStore::Transaction::~Transaction() {
  if (!done_) store_.EndTransaction(false);
}

bool PrefsStore::Transaction::Commit() {
  if (done_) return false;
  done_ = true;
  return store_.EndTransaction(true);
}
