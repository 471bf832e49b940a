#pragma once
// The leaderboard on the games service: signs the player in at start-up, reports the star total after
// each win, and loads the top scores with the players' names for the Rank screen.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/services/games_service.h"
#include "platform/core/mono_singleton.h"
#include "round/round_subscription.h"
#include "services/player_rank.h"

class RankingManager : public MonoSingleton<RankingManager> {
 public:
  std::vector<PlayerRank> listRanking;  // loaded top entries in the service's order; cleared by every load
  std::optional<PlayerRank> myRank;     // the signed-in player's entry from a load that included them

  /// Registers the manager, keeps its object across scene loads and attaches the service pump.
  void Awake() override;

  /// Start-up: the service's debug log on, the service made active, then LogIn().
  void InitGameService();
  /// Signs the local player in; on success while the "Rank" scene is active, loads the board.
  void LogIn();
  /// Loads the top scores and the players' names, then fills the Rank screen. Signed out: signs in
  /// instead, and the sign-in's answer restarts the load.
  void GetTopLeaderboard();
  /// Reports the star total of every level reached; nothing while signed out (not kept for later).
  /// The win's replay goes to the games service first, as its proof.
  void PostScore();
  /// The frames the round in play became ready for its launches (its Ready, then each Revived).
  const std::vector<std::uint64_t>& ReadyFrames() const { return readyFrames_; }

 private:
  void OnScoresLoaded(std::uint64_t load, bool ok, std::vector<ScoreEntry> scores);
  void OnProfilesLoaded(std::uint64_t load, const std::vector<ScoreEntry>& scores,
                        const std::vector<PlayerProfile>& profiles);
  void ShowBoardOnScreen();

  std::uint64_t loadCount_ = 0;  // answers of a load that a newer one replaced are dropped
  RoundSubscription roundWatch_;
  std::vector<std::uint64_t> readyFrames_;
};
