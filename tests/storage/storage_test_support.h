#pragma once
// Helpers for the storage tests: a scratch directory, PlayerPrefsX opened on a fresh store in it
// with the shipped key table, and writers killed at random moments.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/app_paths.h"
#include "platform/core/world.h"
#include "platform/store/prefs_store.h"
#include "storage/player_prefs_x.h"

namespace storage_test {

/// A directory under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblux-storage-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) {
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
      std::filesystem::remove_all(path_, ec);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

/// Runs SQL on a database file through a connection of its own (like the sqlite3 shell would).
inline bool Sql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

/// First column of the first row of a query on a database file, as text ("<null>" for NULL).
inline std::string SqlValue(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out = "<no row>";
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out = text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

/// Damages one entry of the index `index` in a closed store file the way a flipped bit would, leaving
/// every page well formed: the entry in the middle of the index's (single, leaf) root page is pointed
/// at a row that does not exist. quick_check still passes; only the full integrity check notices.
/// False when the file is not laid out as expected.
inline bool CorruptIndexEntry(const std::string& file, const std::string& index) {
  if (!Sql(file, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;")) return false;
  const int pageSize = std::stoi(SqlValue(file, "PRAGMA page_size"));
  const std::string root = SqlValue(file, "SELECT rootpage FROM sqlite_master WHERE name = '" + index + "'");
  if (root == "<no row>") return false;
  std::string bytes = ReadFile(file);
  const std::size_t page = static_cast<std::size_t>(std::stoi(root) - 1) * static_cast<std::size_t>(pageSize);
  if (page + static_cast<std::size_t>(pageSize) > bytes.size()) return false;
  const auto at = [&](std::size_t offset) { return static_cast<unsigned char>(bytes[page + offset]); };
  if (at(0) != 0x0a) return false;  // not a leaf index page
  const std::size_t cells = at(3) << 8 | at(4);
  if (cells < 3) return false;
  const std::size_t slot = 8 + 2 * (cells / 2);
  std::size_t p = at(slot) << 8 | at(slot + 1);
  const auto varint = [&]() {  // SQLite varints up to 2 bytes are enough for these small records
    std::size_t v = 0;
    for (int i = 0; i < 2; ++i) {
      const unsigned char b = at(p++);
      v = v << 7 | (b & 0x7f);
      if ((b & 0x80) == 0) return v;
    }
    return v;
  };
  varint();  // payload size
  const std::size_t header = p;
  const std::size_t headerSize = varint();
  const std::size_t keyType = varint(), rowidType = varint();
  if (p != header + headerSize || keyType < 13 || keyType % 2 == 0 || rowidType != 1) return false;
  // The rowid is the last byte of the record: move it to a row far past the table's end.
  bytes[page + p + (keyType - 13) / 2] ^= 0x40;
  WriteFile(file, bytes);
  return true;
}

/// PlayerPrefsX on a fresh store in a scratch directory, with the shipped assets.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAssets_ = AppPaths::AssetDir();
    AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
    PlayerPrefsX::Reset();
    ASSERT_TRUE(PlayerPrefsX::OpenStore(dir_.Path()));
  }
  void TearDown() override {
    PlayerPrefsX::Reset();
    AppPaths::SetAssetDir(savedAssets_);
  }
  /// Closes and reopens the store, as a restart of the game would.
  void Restart() {
    PlayerPrefsX::Reset();
    ASSERT_TRUE(PlayerPrefsX::OpenStore(dir_.Path()));
  }
  std::string StoreFile() const { return dir_.File(PrefsStore::kFileName); }

  TempDir dir_;
  std::string savedAssets_;
  // Owns the store of a test without a world of its own; a fixture's own world, made later, starts
  // with the same store.
  World prefsWorld_;
};

/// Kills writers at random moments. Each of `rounds` rounds forks a child that opens the store in
/// `dir` and runs `writer`, which writes for ever and calls `ack(n)` once write n has returned; the
/// child is killed with SIGKILL after a random delay of up to `maxDelayUs`. Most kills land among the
/// writes, after the first acknowledged one; every fourth at any moment from the start, which also
/// hits the open and its recovery of the journal. Then `check(round, acks)` gets the numbers the
/// writer acknowledged, in order, with the store closed. Stops at the first fatal failure.
class KillHarness {
 public:
  using Ack = std::function<void(std::int64_t)>;
  using Writer = std::function<void(const Ack& ack)>;
  using Check = std::function<void(int round, const std::vector<std::int64_t>& acks)>;

  static void Run(const std::string& dir, int rounds, std::uint32_t seed, int maxDelayUs, const Writer& writer,
                  const Check& check) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, maxDelayUs);
    for (int round = 0; round < rounds && !::testing::Test::HasFatalFailure(); ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      std::vector<std::int64_t> acks;
      RunOnce(dir, round % 4 != 0, delayUs(rng), writer, acks);
      if (!::testing::Test::HasFatalFailure()) check(round, acks);
    }
  }

 private:
  static void RunOnce(const std::string& dir, bool afterFirstAck, int delay, const Writer& writer,
                      std::vector<std::int64_t>& acks) {
    PlayerPrefsX::Reset();  // never carry an open connection into the child
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      Log::SetEcho(false);
      PlayerPrefsX::Reset();
      if (!PlayerPrefsX::OpenStore(dir)) _exit(3);
      const int ackFd = fds[1];
      writer([ackFd](std::int64_t n) {
        if (write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
      });
      _exit(4);  // a writer must not stop by itself
    }
    close(fds[1]);
    std::int64_t n = 0;
    if (afterFirstAck) {
      pollfd ready{fds[0], POLLIN, 0};
      ASSERT_EQ(poll(&ready, 1, 10000), 1) << "the writer never acknowledged a write";
      ASSERT_EQ(read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
      acks.push_back(n);
    }
    usleep(static_cast<useconds_t>(delay));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acks.push_back(n);
    close(fds[0]);
  }
};

}  // namespace storage_test
