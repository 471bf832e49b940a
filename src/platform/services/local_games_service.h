#pragma once
// The games service's local stand-in. The machine's player signs in; scores and profiles live in two
// tables of the preferences store's SQLite file (prefs.sqlite3), made, checked and recovered by the
// store, and reached through the store's own connection:
//   games_players(player_id TEXT PRIMARY KEY NOT NULL, display_name TEXT NOT NULL, avatar TEXT NOT NULL)
//   games_scores(board TEXT NOT NULL, player_id TEXT NOT NULL, value INTEGER NOT NULL,
//                PRIMARY KEY(board, player_id))
// A board keeps each player's best score. Places are numbered from 1; equal scores share a place and
// the next place skips (1, 2, 2, 4), equal scores listed by player id.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/games_service.h"

class PrefsStore;
struct sqlite3;
struct sqlite3_stmt;

class LocalGamesService : public GamesService {
 public:
  /// How many top scores LoadScores answers with.
  static constexpr int kTopScoreCount = 25;

  /// The player of this machine: id "local-player", named after the login ($USER), else "Player".
  static PlayerProfile DefaultLocalPlayer();

  /// Keeps the scores in `store`'s tables, through its connection (an empty store in memory when none).
  static std::unique_ptr<LocalGamesService> Open(std::shared_ptr<PrefsStore> store,
                                                 PlayerProfile localPlayer = DefaultLocalPlayer());
  /// The same on a store in memory of its own.
  static std::unique_ptr<LocalGamesService> OpenInMemory(PlayerProfile localPlayer = DefaultLocalPlayer());
  ~LocalGamesService() override;
  LocalGamesService(const LocalGamesService&) = delete;
  LocalGamesService& operator=(const LocalGamesService&) = delete;

  void SetDebugLog(bool enabled) override;
  void Activate() override;
  void SignIn(std::function<void(bool)> done) override;
  bool IsSignedIn() const override { return signedIn_; }
  std::string LocalPlayerId() const override;
  void LoadScores(const std::string& board, std::function<void(bool, std::vector<ScoreEntry>)> done) override;
  void LoadPlayerScore(const std::string& board,
                       std::function<void(bool, std::optional<ScoreEntry>)> done) override;
  void LoadProfiles(const std::vector<std::string>& ids,
                    std::function<void(std::vector<PlayerProfile>)> done) override;
  void ReportScore(int64_t value, const std::string& board, std::function<void(bool)> done) override;
  void Pump() override;
  bool HasLevelBoards() const override { return false; }
  void LoadLevelTimes(int32_t level, std::function<void(bool, std::vector<LevelTime>)> done) override;
  void LoadReplay(const std::string& id, std::function<void(bool, std::string)> done) override;

  /// Whether the player accepts the next sign-ins (tools and tests: a refused sign-in).
  void SetSignInAnswer(bool accept) { acceptSignIn_ = accept; }
  void SignOut() { signedIn_ = false; }
  /// Adds or replaces a profile, as the service would know another player (tools and tests).
  bool PutProfile(const PlayerProfile& profile);
  /// Stores `value` for `playerId` on `board` unless a better score is stored; false on a database failure.
  bool PutScore(const std::string& board, const std::string& playerId, int64_t value);
  /// The top scores, answered at once (what LoadScores delivers later).
  bool TopScores(const std::string& board, std::vector<ScoreEntry>& out) const;
  /// True when the tables live in memory only.
  bool InMemory() const;
  /// Answers waiting for the next Pump.
  size_t PendingAnswers() const { return answers_.size(); }

 private:
  enum Statement { kPutProfile, kGetProfile, kPutScore, kTop, kGetScore, kCountBetter, kStatementCount };

  LocalGamesService(std::shared_ptr<PrefsStore> store, PlayerProfile localPlayer);
  bool Prepare(std::string& error);
  bool PlayerScore(const std::string& board, const std::string& playerId, std::optional<ScoreEntry>& out) const;
  void Answer(std::function<void()> answer) { answers_.push_back(std::move(answer)); }
  void Debug(const std::string& text) const;
  void DatabaseError(const std::string& what) const;

  std::shared_ptr<PrefsStore> store_;
  sqlite3* db_ = nullptr;  // the store's; not ours to close
  sqlite3_stmt* statements_[kStatementCount] = {};
  PlayerProfile localPlayer_;
  bool debugLog_ = false;
  bool active_ = false;
  bool acceptSignIn_ = true;
  bool signedIn_ = false;
  std::deque<std::function<void()>> answers_;
};
