#pragma once
// Helpers for the storage tests: a scratch directory, and PlayerPrefsX opened on a fresh store in it
// with the shipped key table.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app_paths.h"
#include "platform/prefs_store.h"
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
};

}  // namespace storage_test
