#include "platform/store/prefs_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/base/log.h"
#include "storage/storage_test_support.h"

namespace {

using storage_test::ReadFile;
using storage_test::Sql;
using storage_test::SqlValue;
using storage_test::TempDir;
using storage_test::WriteFile;

// GoogleTest builds a new fixture for each test, so each starts with its own directory. Within a
// test, dir_ is what carries data from one Open() to the next.
class PrefsStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<PrefsStore> Open() { return PrefsStore::Open(dir_.Path()); }
  std::string File() const { return dir_.File(PrefsStore::kFileName); }
  TempDir dir_;
};

TEST_F(PrefsStoreTest, KeepsIntegersAndTextsInTheReadableTableAcrossReopen) {
  {
    auto store = Open();
    ASSERT_FALSE(store->InMemory());
    EXPECT_TRUE(store->SetInt("max-level", 12));
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so a
    // minus sign before it would give a wider type.
    EXPECT_TRUE(store->SetInt("negative", -2147483647 - 1));
    EXPECT_TRUE(store->SetString("PlayerData", "{\"Money\":5}"));
    EXPECT_TRUE(store->SetString("empty", ""));
    EXPECT_TRUE(store->SetInt("flips", 3));
    // Writing the other type to an existing key must replace the entry and clear the old column.
    // After the reopen GetInt gives 0, and the typeof query below finds int_value NULL.
    EXPECT_TRUE(store->SetString("flips", "now text"));
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("max-level"), 12);
  EXPECT_EQ(store->GetInt("negative"), -2147483647 - 1);
  EXPECT_EQ(store->GetString("PlayerData"), "{\"Money\":5}");
  // GetString returns "" for an absent key as well, so HasKey is what proves that an empty text
  // was stored.
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("flips"), "now text");
  EXPECT_EQ(store->GetInt("flips"), 0);

  // What a tester sees in the sqlite3 shell: one column set, the other NULL.
  const std::string f = File();
  EXPECT_EQ(SqlValue(f, "SELECT typeof(int_value) || ',' || typeof(text_value) FROM prefs WHERE key='max-level'"),
            "integer,null");
  EXPECT_EQ(SqlValue(f, "SELECT typeof(int_value) || ',' || typeof(text_value) FROM prefs WHERE key='PlayerData'"),
            "null,text");
  EXPECT_EQ(SqlValue(f, "SELECT typeof(int_value) || ',' || typeof(text_value) FROM prefs WHERE key='flips'"),
            "null,text");
  EXPECT_EQ(SqlValue(f, "SELECT typeof(text_value) FROM prefs WHERE key='empty'"), "text");
  // WAL mode is recorded in the database file, so this separate connection sees the mode the store
  // chose.
  EXPECT_EQ(SqlValue(f, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(SqlValue(f, "PRAGMA user_version"), "1");
}

TEST_F(PrefsStoreTest, AbsentMistypedAndOutOfRangeEntriesReadAsEmpty) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey("nothing"));
  EXPECT_EQ(store->GetInt("nothing"), 0);
  EXPECT_EQ(store->GetString("nothing"), "");
  // Deleting a key that is not there counts as success: the result reports whether the write
  // worked, not whether a row was found.
  EXPECT_TRUE(store->DeleteKey("nothing"));

  ASSERT_TRUE(store->SetInt("number", 7));
  ASSERT_TRUE(store->SetString("text", "7"));
  // Values are not converted between types: the text "7" does not read as 7, and the number 7 does
  // not read as "7".
  EXPECT_EQ(store->GetString("number"), "");
  EXPECT_EQ(store->GetInt("text"), 0);

  // Hand edits from another connection: a 64-bit number, a row with both columns NULL.
  ASSERT_TRUE(Sql(File(), "INSERT INTO prefs VALUES('huge', 5000000000, NULL), ('bare', NULL, NULL)"));
  // 5000000000 does not fit an int. Cutting it to 32 bits would give 705032704, a believable but
  // wrong value, so the read gives 0 instead.
  EXPECT_EQ(store->GetInt("huge"), 0);
  // Presence depends on the row alone, so a row with no value in either column still counts as a
  // key.
  EXPECT_TRUE(store->HasKey("bare"));
  EXPECT_EQ(store->GetInt("bare"), 0);
  EXPECT_EQ(store->GetString("bare"), "");

  EXPECT_TRUE(store->DeleteKey("number"));
  EXPECT_FALSE(store->HasKey("number"));
}

TEST_F(PrefsStoreTest, KeysAndValuesAreDataNeverSql) {
  auto store = Open();
  const std::string nasty[] = {"x'); DROP TABLE prefs; --", "\"quoted\"", "", "a|b", "level-7\n", "ключ"};
  for (const std::string& key : nasty) {
    EXPECT_TRUE(store->SetString(key, key + "'value")) << key;
    EXPECT_EQ(store->GetString(key), key + "'value") << key;
  }
  // One row for each key shows that the table survived the DROP text and that no two keys were
  // merged, the empty one included.
  EXPECT_EQ(SqlValue(File(), "SELECT count(*) FROM prefs"), std::to_string(std::size(nasty)));
  // If the quote in the first key had ended the text, the entry would have been stored under "x".
  EXPECT_FALSE(store->HasKey("x"));
}

TEST_F(PrefsStoreTest, TransactionsKeepAllOrNothing) {
  auto store = Open();
  {
    // The transaction object only opens and closes the scope; the writes still go through the
    // store itself.
    PrefsStore::Transaction t(*store);
    EXPECT_TRUE(store->SetInt("a", 1));
    EXPECT_TRUE(store->SetInt("b", 2));
    EXPECT_TRUE(t.Commit());
  }
  {
    PrefsStore::Transaction t(*store);
    EXPECT_TRUE(store->SetInt("a", 10));
    // Left without Commit: rolled back.
  }
  EXPECT_EQ(store->GetInt("a"), 1);
  {
    // An inner scope that gives up takes the outer one with it.
    PrefsStore::Transaction outer(*store);
    EXPECT_TRUE(store->SetInt("a", 20));
    {
      PrefsStore::Transaction inner(*store);
      // inner ends here without Commit, which marks the whole nest as failed, although both writes
      // so far returned true.
      EXPECT_TRUE(store->SetInt("b", 20));
    }
    EXPECT_FALSE(store->SetInt("c", 20));  // refused: the transaction already failed
    EXPECT_FALSE(outer.Commit());
  }
  // Had only the inner scope been undone, "a" would now be 20. It is still 1 and "b" still 2, the
  // values of the first transaction.
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_EQ(store->GetInt("b"), 2);
  EXPECT_FALSE(store->HasKey("c"));
}

TEST_F(PrefsStoreTest, AFailingWriteIsReportedAndUndoesItsTransaction) {
  auto store = Open();
  // A trigger stands in for a store that refuses one write (full disk, I/O error).
  ASSERT_TRUE(Sql(File(), "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  LogCapture log;
  EXPECT_FALSE(store->SetInt("poison", 1));
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("poison"));
  {
    PrefsStore::Transaction t(*store);
    // This write succeeds on its own and is lost only because the next one fails, so a true result
    // inside a transaction is not final until Commit returns true.
    EXPECT_TRUE(store->SetInt("value", 5));
    EXPECT_FALSE(store->SetString("poison", "x"));
    EXPECT_FALSE(t.Commit());
  }
  EXPECT_FALSE(store->HasKey("value"));
  // The failure ends with its transaction: the same store accepts writes again without being
  // reopened.
  EXPECT_TRUE(store->SetInt("value", 6));
  EXPECT_EQ(store->GetInt("value"), 6);
}

// Files that are not a store of ours: kept beside under a new name, and an empty store is used.
TEST_F(PrefsStoreTest, DamagedFilesAreKeptAsideAndAFreshStoreIsUsed) {
  // make writes one kind of unusable file at the path it is given, before a store has been opened
  // there.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"garbage", [](const std::string& f) { WriteFile(f, std::string(5000, 'z') + "not a database"); }},
      {"newer format",
       [](const std::string& f) {
         // The table has the right columns and a real entry; user_version 2 alone sets it apart
         // from the format 1 that the store writes.
         ASSERT_TRUE(Sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
                            "INSERT INTO prefs VALUES('max-level', 9, NULL); PRAGMA user_version=2;"));
       }},
      {"foreign table", [](const std::string& f) { ASSERT_TRUE(Sql(f, "CREATE TABLE prefs(k, v);")); }},
      {"corrupt page",
       [](const std::string& f) {
         ASSERT_TRUE(Sql(f, "PRAGMA page_size=1024; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value "
                            "INTEGER, text_value TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                            "WHERE i<400) INSERT INTO prefs SELECT 'k'||i, i, NULL FROM n;"));
         std::string bytes = ReadFile(f);
         ASSERT_GT(bytes.size(), 4096u);
         // With 1024-byte pages, bytes 2048 to 4095 are the third and fourth pages. The file
         // header and the schema on the first page stay intact, so the damage lies in later
         // content.
         for (size_t i = 2048; i < 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         WriteFile(f, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    c.make(file);
    WriteFile(file + "-wal", "stale journal");  // must not trouble the fresh store
    // Read just before Open, so the comparison with the .damaged-1 file shows that the old bytes
    // were moved unchanged.
    const std::string original = ReadFile(file);

    LogCapture log;
    auto store = PrefsStore::Open(dir.Path());
    EXPECT_EQ(log.ErrorCount(), 1);
    // Counts lines of all levels, so a warning beside the one error would fail too.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("damaged-1"));
    EXPECT_EQ(log.Lines().at(0).text.find('\n'), std::string::npos) << "one line, whatever SQLite reports";
    ASSERT_FALSE(store->InMemory());
    // The "newer format" file holds max-level 9, so this also shows that nothing is carried over
    // from a refused file.
    EXPECT_FALSE(store->HasKey("max-level"));
    EXPECT_EQ(ReadFile(file + ".damaged-1"), original);

    // The fresh store works and lasts.
    EXPECT_TRUE(store->SetInt("max-level", 3));
    store.reset();
    LogCapture quiet;
    store = PrefsStore::Open(dir.Path());
    EXPECT_EQ(quiet.ErrorCount(), 0);
    EXPECT_EQ(store->GetInt("max-level"), 3);
  }
}

// A bit flipped in an index leaves every page well formed, so quick_check passes; entries would then
// read as absent with no word. The full check at open catches it.
TEST_F(PrefsStoreTest, AnIndexThatNoLongerMatchesItsTableIsDetectedAndKept) {
  {
    auto store = Open();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(store->SetInt("level-" + std::to_string(i), i));
  }
  // SQLite creates this index for the TEXT PRIMARY KEY and looks keys up through it, so a wrong
  // entry can hide a row that is still in the table.
  ASSERT_TRUE(storage_test::CorruptIndexEntry(File(), "sqlite_autoindex_prefs_1"));
  ASSERT_EQ(SqlValue(File(), "PRAGMA quick_check"), "ok");
  ASSERT_NE(SqlValue(File(), "PRAGMA integrity_check"), "ok");
  const std::string damaged = ReadFile(File());

  LogCapture log;
  auto store = Open();
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("integrity check failed")) << log.Lines().at(0).text;
  EXPECT_TRUE(log.Contains("kept as " + File() + ".damaged-1")) << log.Lines().at(0).text;
  EXPECT_EQ(ReadFile(File() + ".damaged-1"), damaged);
  ASSERT_FALSE(store->InMemory());
  EXPECT_FALSE(store->HasKey("level-3"));
  EXPECT_TRUE(store->SetInt("level-3", 3));
}

// A store cut to 0 bytes would open as a new empty one; with a sign that a store was there (the marker
// beside it, or a journal with content) it is reported and kept instead.
TEST_F(PrefsStoreTest, AStoreCutToNothingIsReportedWhereOneExisted) {
  const struct {
    const char* name;
    bool marker;
    const char* journal;
    bool reported;
  } cases[] = {
      {"marker", true, nullptr, true},
      {"journal", false, "frames", true},
      {"no sign of a store", false, nullptr, false},  // a first start that stopped before the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    {
      auto store = PrefsStore::Open(dir.Path());
      ASSERT_TRUE(store->SetInt("max-level", 12));
    }
    // Confirms that normal use leaves the marker, since the cases below differ in whether it is
    // still there.
    ASSERT_TRUE(std::filesystem::exists(file + PrefsStore::kMarkerSuffix));
    WriteFile(file, "");
    // The two signs are tried one at a time: the first case keeps the marker without a planted
    // journal, the second has a journal without the marker.
    if (!c.marker) std::filesystem::remove(file + PrefsStore::kMarkerSuffix);
    if (c.journal != nullptr) WriteFile(file + "-wal", c.journal);

    LogCapture log;
    auto store = PrefsStore::Open(dir.Path());
    ASSERT_FALSE(store->InMemory());
    EXPECT_FALSE(store->HasKey("max-level"));
    EXPECT_EQ(log.ErrorCount(), c.reported ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(file + ".damaged-1"), c.reported);
    if (c.reported) {
      EXPECT_TRUE(log.Contains("empty (0 bytes)"));
      EXPECT_TRUE(log.Contains("kept as " + file + ".damaged-1"));
      if (c.journal != nullptr) {
        // The journal moves with its database and keeps the -wal ending after the new name, which
        // is where SQLite looks for it.
        EXPECT_EQ(ReadFile(file + ".damaged-1-wal"), c.journal);
      }
    }
    EXPECT_TRUE(store->SetInt("max-level", 1));
    store.reset();
    LogCapture quiet;
    EXPECT_EQ(PrefsStore::Open(dir.Path())->GetInt("max-level"), 1);
    EXPECT_EQ(quiet.ErrorCount(), 0);
  }
}

TEST_F(PrefsStoreTest, ASecondDamagedFileGetsTheNextFreeName) {
  WriteFile(File(), "garbage one");
  // This first open moves "garbage one" aside and leaves a fresh store, closed at once so that the
  // next write can replace its file.
  PrefsStore::Open(dir_.Path()).reset();
  WriteFile(File(), "garbage two");
  auto store = Open();
  EXPECT_EQ(ReadFile(File() + ".damaged-1"), "garbage one");
  EXPECT_EQ(ReadFile(File() + ".damaged-2"), "garbage two");
  EXPECT_TRUE(store->SetInt("k", 1));
}

TEST_F(PrefsStoreTest, ADirectoryThatCannotHoldAStoreGivesAStoreInMemory) {
  // A regular file where the data directory should be: nothing can be created there, not even by root.
  WriteFile(dir_.File("not-a-dir"), "x");
  LogCapture log;
  auto store = PrefsStore::Open(dir_.File("not-a-dir/zorblux"));
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("in memory"));
  ASSERT_TRUE(store->InMemory());
  EXPECT_TRUE(store->SetInt("max-level", 4));
  EXPECT_EQ(store->GetInt("max-level"), 4);
  {
    // Transactions must work in memory too, so callers need no separate path when the disk is
    // unusable.
    PrefsStore::Transaction t(*store);
    EXPECT_TRUE(store->SetString("PlayerData", "{}"));
    EXPECT_TRUE(t.Commit());
  }
  EXPECT_EQ(store->GetString("PlayerData"), "{}");
}

TEST_F(PrefsStoreTest, AReadOnlyDirectoryLeavesTheStoreUntouchedAndPlaysInMemory) {
  {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("max-level", 9));
  }
  const std::string before = ReadFile(File());
  // Without write permission on the directory no journal can be created and no file renamed; the
  // file's own mode is then closed to writing as well.
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0555), 0);
  ASSERT_EQ(chmod(File().c_str(), 0444), 0);

  // Root writes anywhere, so the child gives up its rights first; the exit code carries the verdict.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because a process that has given up root may no longer change its
    // group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    Log::SetEcho(false);
    LogCapture log;
    auto store = PrefsStore::Open(dir_.Path());
    // Each check has its own exit code, 11 to 14, so the parent's failure message tells which one
    // failed. _exit skips destructors and exit handlers, so the child does not tear down the
    // fixture it shares a directory with.
    if (!store->InMemory()) _exit(11);
    if (log.ErrorCount() != 1 || log.Lines().size() != 1) _exit(12);
    if (store->HasKey("max-level")) _exit(13);
    if (!store->SetInt("max-level", 1) || store->GetInt("max-level") != 1) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this is checked before WEXITSTATUS is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Write access comes back before the final Open, which must find the old value 9 on disk and not
  // the 1 that the child kept in memory.
  chmod(dir_.Path().c_str(), 0755);
  chmod(File().c_str(), 0644);
  EXPECT_EQ(ReadFile(File()), before);
  EXPECT_FALSE(std::filesystem::exists(File() + ".damaged-1"));
  EXPECT_EQ(Open()->GetInt("max-level"), 9);
}

// The save holds the games service's token, a secret of the player's: the folders the game makes are
// the owner's alone, and so are the store and its journals, whatever the umask; a store an older game
// left readable to others is narrowed at the next start. A folder that was there keeps its mode.
TEST(PrefsStoreFilesTest, TheSaveIsReadableByItsOwnerAlone) {
  struct Case {
    const char* name;
    bool olderSave;  // the data directory and a store readable to all (0755, 0644) are there already
  };
  const mode_t umaskBefore = ::umask(022);
  for (const Case& c : {Case{"a first start", false}, Case{"a save an older game left", true}}) {
    SCOPED_TRACE(c.name);
    TempDir root;
    const std::string dir = root.File("share/zorblux");
    const std::string file = dir + "/" + PrefsStore::kFileName;
    if (c.olderSave) {
      std::filesystem::create_directories(dir);
      ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
      ASSERT_TRUE(Sql(file, "CREATE TABLE older(a)"));
      ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    }
    auto mode = [](const std::string& path) {  // "0600"; "none" when there is no such file
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) return std::string("none");
      char octal[8];
      std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(st.st_mode & 07777));
      return std::string(octal);
    };
    auto store = PrefsStore::Open(dir);
    ASSERT_FALSE(store->InMemory());
    ASSERT_TRUE(store->SetString("games-service-account", R"({"id":"p1","token":"secret"})"));
    for (const std::string& path : {file, file + "-wal", file + "-shm"}) EXPECT_EQ(mode(path), "0600") << path;
    if (c.olderSave) {
      EXPECT_EQ(mode(dir), "0755") << "a folder the player had keeps its mode";
    } else {
      EXPECT_EQ(mode(root.File("share")), "0700");
      EXPECT_EQ(mode(dir), "0700");
    }
  }
  ::umask(umaskBefore);
}

}  // namespace
