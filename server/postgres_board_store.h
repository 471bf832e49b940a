#pragma once
// The board in PostgreSQL. The server keeps nothing here but a pool of connections, each with the
// statements prepared on it, so any number of server processes can serve one database. A post's
// writes run in one transaction that first locks the player's row, so two processes posting for one
// player add up their stars correctly.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board_store.h"

struct pg_conn;

class PostgresBoardStore : public BoardStore {
 public:
  explicit PostgresBoardStore(const std::string& url, int connections = 8);
  ~PostgresBoardStore() override;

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

  class Lease;

 private:
  pg_conn* Connect();
  void Migrate(pg_conn* conn);
  pg_conn* Acquire();
  void Release(pg_conn* conn);

  std::string url_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<pg_conn*> idle_;
  int open_ = 0;
  int max_;
};
