#pragma once
// The persistent key-value store: integers and texts under text keys, kept in SQLite as
// <data dir>/prefs.sqlite3 with one table a player can read in the sqlite3 shell:
//   prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)
// An integer entry has int_value set and text_value NULL; a text entry the other way round.
// WAL journal with synchronous=FULL: an acknowledged write survives a crash and a power cut.
// Every open runs SQLite's full integrity check. Beside the store lies a marker file
// (prefs.sqlite3.made), written once a store is in use: a prefs.sqlite3 of 0 bytes next to the marker
// (or next to a journal with content) is a store that lost its contents, not a new one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class PrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  /// Appended to the store's path for the marker file.
  static constexpr const char* kMarkerSuffix = ".made";
  /// Stored in PRAGMA user_version; a file with a higher number was written by a newer game.
  static constexpr int kFormatVersion = 1;

  /// What a session in memory tells the player, once, on screen.
  static constexpr const char* kVolatileNotice = "Progress will not be kept: the save folder cannot be written";
  /// What a session tells the player, once, after a damaged save was kept aside: {0} is the kept file's name.
  static constexpr const char* kKeptNotice = "Your save could not be used: it is kept as {0} and a new one is used";
  /// The line a screen shows beside what it would otherwise claim was saved, in such a session.
  static constexpr const char* kNotKeptLine = "Progress will not be kept";

  /// True when this store stands in, in memory, for one that could not be used (not one made in
  /// memory on purpose, as tests and tools do).
  bool Volatile() const { return notice_ == kVolatileNotice; }

  /// Opens or creates <dir>/prefs.sqlite3, with the games service's tables beside the prefs table.
  /// Never fails: a damaged file (one that fails the integrity check, or is empty where a store was
  /// kept), one of a newer or unknown format, one that opens read-only or stays unusable after a few
  /// tries is kept beside it as prefs.sqlite3.damaged-N (with its journal) and a fresh store is made;
  /// journal files that are no files are moved aside alone. When the directory cannot hold a store,
  /// or a file cannot be moved, an empty store in memory is returned. Each fallback writes one error
  /// line and leaves a Notice() for the screen.
  static std::unique_ptr<PrefsStore> Open(const std::string& dir);
  /// An empty store that lives only as long as the object.
  static std::unique_ptr<PrefsStore> OpenInMemory();
  /// A store that fails every call and keeps nothing, for a caller that has no store to reach.
  static PrefsStore& Unusable();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// Setters return false (after one error line) when SQLite fails; the old entry then stays.
  bool SetInt(std::string_view key, int32_t value);
  bool SetString(std::string_view key, std::string_view value);
  /// One entry as the getters below read it.
  struct Value {
    int32_t intValue = 0;   // 0 unless the entry holds a 32-bit integer
    std::string textValue;  // "" unless the entry holds a text
  };
  /// The entry under `key`, or nullopt when there is none: HasKey and a get in one look-up.
  std::optional<Value> Find(std::string_view key) const;
  /// 0 when the key is absent or holds no 32-bit integer.
  int32_t GetInt(std::string_view key) const;
  /// "" when the key is absent or holds no text.
  std::string GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  /// True also when the key was absent; false when SQLite fails.
  bool DeleteKey(std::string_view key);

  /// Groups writes into one SQLite transaction: all of them reach the file, or none. Nestable: only
  /// the outermost scope commits, and a failure anywhere inside makes every level fail and roll back.
  /// A scope left without Commit() rolls back.
  class Transaction {
   public:
    explicit Transaction(PrefsStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    /// True when every write inside succeeded and (outermost scope) the commit reached the file.
    bool Commit();

   private:
    PrefsStore& store_;
    bool done_ = false;
  };

  /// True when the store is the in-memory fallback (or made by OpenInMemory): nothing is saved.
  bool InMemory() const { return path_.empty(); }
  /// Path of the database file; "" in memory.
  const std::string& Path() const { return path_; }
  /// One line for the player when the store is not the one they had (kept aside) or not kept at all;
  /// "" when all is well.
  const std::string& Notice() const { return notice_; }
  /// The file name a damaged save was kept as ("" when none was), for kKeptNotice in the player's language.
  const std::string& KeptAs() const { return keptAs_; }
  /// The connection, for the games service's tables in the same file (the one door into it).
  sqlite3* Connection() const { return db_; }

 private:
  enum Statement { kSetInt, kSetText, kGet, kDelete, kStatementCount };

  PrefsStore(sqlite3* db, std::string path);
  bool Prepare(std::string& error);
  bool BeginTransaction();
  bool EndTransaction(bool commit);
  /// Runs a write statement (already bound); false and one error line on failure.
  bool RunWrite(Statement which, std::string_view key);
  void Fail(std::string_view what, std::string_view key) const;

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string notice_;
  std::string keptAs_;
  sqlite3_stmt* statements_[kStatementCount] = {};
  int depth_ = 0;             // open Transaction scopes
  bool transactionFailed_ = false;
};
