#pragma once
// The board in one SQLite file (write-ahead log, full sync: an answered post survives a kill or a
// power cut). One connection, its statements prepared once, used under a lock.
#include <memory>
#include <mutex>
#include <string>

#include "board_store.h"

struct sqlite3;

class SqliteBoardStore : public BoardStore {
 public:
  explicit SqliteBoardStore(const std::string& path);
  ~SqliteBoardStore() override;

  bool CreatePlayer(const std::string& id, const std::string& name, const std::string& tokenHash) override;
  std::optional<PlayerRow> PlayerByTokenHash(const std::string& tokenHash) override;
  bool Rename(const std::string& playerId, const std::string& name) override;
  ScoreStored AddScore(const VerifiedScore& score) override;
  std::vector<StarsEntry> TopStars(int limit) override;
  std::optional<StarsEntry> PlayerStars(const std::string& playerId) override;
  std::vector<TimeEntry> TopTimes(std::int32_t level, int limit) override;
  std::optional<TimeEntry> PlayerTime(std::int32_t level, const std::string& playerId) override;
  std::optional<std::string> ReplayFile(const std::string& replayId) override;
  bool Healthy() override;
  int SchemaVersion() override;

  struct Statements;

 private:
  void Migrate();

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
};
