#pragma once
// The games service on a zorblux-server (docs/server.md): the player signs up once and keeps the
// token, the board comes from the server, and a win is proven by its replay file, posted and verified
// there. Network calls run on a worker thread of the service's own; their answers wait for Pump() on
// the main thread, so no frame ever waits for the network.
//
// Unreachable, it answers from the local stand-in (this computer's board) and Reachable() says so.
// Proofs not yet posted are kept through the keeper (the game's protected store) and posted again,
// backing off from 2 s to 5 minutes, once the server answers.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/games_service.h"

/// What must outlast the process, kept where the game keeps its protected values. Main thread only.
struct OnlineGamesKeeper {
  std::function<std::string()> loadAccount;                      // "" or what saveAccount stored
  std::function<void(const std::string&)> saveAccount;
  std::function<std::vector<std::string>()> loadPending;          // proofs not yet posted
  std::function<void(const std::vector<std::string>&)> savePending;
};

class OnlineGamesService : public GamesService {
 public:
  static constexpr std::size_t kMaxPending = 32;  // the oldest proof goes first past this
  static constexpr int kBoardSize = 20;

  /// `url`: http://host:port or https://...; `playerName`: the name to sign up with (refused by the
  /// server, "Player" is used); `local`: the stand-in answered from while the server is unreachable.
  OnlineGamesService(std::string url, std::string playerName, OnlineGamesKeeper keeper,
                     std::unique_ptr<GamesService> local);
  ~OnlineGamesService() override;
  OnlineGamesService(const OnlineGamesService&) = delete;
  OnlineGamesService& operator=(const OnlineGamesService&) = delete;

  void SetDebugLog(bool enabled) override;
  void Activate() override;
  void SignIn(std::function<void(bool)> done) override;
  bool IsSignedIn() const override;
  std::string LocalPlayerId() const override;
  void LoadScores(const std::string& board, std::function<void(bool, std::vector<ScoreEntry>)> done) override;
  void LoadPlayerScore(const std::string& board, std::function<void(bool, std::optional<ScoreEntry>)> done) override;
  void LoadProfiles(const std::vector<std::string>& ids, std::function<void(std::vector<PlayerProfile>)> done) override;
  void ReportScore(int64_t value, const std::string& board, std::function<void(bool)> done) override;
  void Pump() override;
  void SubmitProof(const std::string& proof) override;
  bool HasLevelBoards() const override { return true; }
  void LoadLevelTimes(int32_t level, std::function<void(bool, std::vector<LevelTime>)> done) override;
  void LoadReplay(const std::string& id, std::function<void(bool, std::string)> done) override;
  bool Reachable() const override { return reachable_; }

  /// Proofs waiting to be posted.
  std::size_t PendingProofs() const { return pending_.size(); }

  /// What a worker call found; public for the answers that carry it.
  struct Account {
    std::string id;
    std::string token;
  };
  struct Board {
    bool ok = false;
    std::vector<ScoreEntry> entries;
    std::optional<ScoreEntry> me;
    std::map<std::string, std::string> names;
  };

 private:
  using Clock = std::chrono::steady_clock;

  // Worker side: runs `job` off the main thread; `job` hands its answer to Deliver.
  void Enqueue(std::function<void()> job);
  void Deliver(std::function<void()> answer);
  void WorkerLoop();
  // On the worker thread: a valid account in workerAccount_ (signing up when there is none or the
  // server forgot it). Jobs run one after another, so two never sign up twice.
  bool EnsureAccount(bool& created);
  Board FetchBoard();

  // Main thread.
  void SendPending(std::function<void(bool)> done);
  void Debug(const std::string& text) const;
  void UseAccount(const Account& account, bool created);

  std::string url_;
  std::string playerName_;
  OnlineGamesKeeper keeper_;
  std::unique_ptr<GamesService> local_;
  bool debugLog_ = false;
  bool active_ = false;
  Account account_;        // the signed-in account as the main thread knows it; empty while signed out
  Account workerAccount_;  // the worker's own, read and written by worker jobs only
  bool onlineSignedIn_ = false;
  bool reachable_ = true;
  bool lastBoardLocal_ = false;
  std::map<std::string, std::string> names_;  // player id -> name from the last board
  std::vector<std::string> pending_;
  bool sending_ = false;
  Clock::duration backoff_ = std::chrono::seconds(2);
  Clock::time_point nextTry_{};

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::deque<std::function<void()>> answers_;
  bool stopping_ = false;
  std::thread worker_;
};
