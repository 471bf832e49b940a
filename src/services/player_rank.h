#pragma once
// One leaderboard entry as the Rank screen shows it.
#include <cstdint>
#include <string>
#include <utility>

struct PlayerRank {
  std::int32_t rank = 0;   // place on the board as the service gives it, 1 = best
  std::string playerName;  // display name from the player's profile
  std::string score;       // the score's value in decimal digits

  PlayerRank() = default;
  PlayerRank(std::int32_t rank_, std::string playerName_, std::string score_)
      : rank(rank_), playerName(std::move(playerName_)), score(std::move(score_)) {}
  bool operator==(const PlayerRank&) const = default;
};
