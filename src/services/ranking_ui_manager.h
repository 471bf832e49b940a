#pragma once
// The leaderboard screen's singleton: asks the leaderboard controller for the board when the screen
// starts, and fills the rows when the board arrives.
#include <vector>

#include "platform/core/mono_singleton.h"
#include "platform/base/object_ref.h"

class MyRanking;
class RankingItem;
class Text;

class RankingUiManager : public MonoSingleton<RankingUiManager> {
 public:
  static constexpr int kRowCount = 20;

  std::vector<Ref<RankingItem>> listRank;  // the rows, top first
  Ref<MyRanking> myRank;                   // the signed-in player's row
  Ref<Text> status;  // one line while the games service cannot be reached; empty otherwise

  static constexpr const char* kOfflineLine = "OFFLINE: THIS COMPUTER'S BOARD";

  /// RankingManager::GetTopLeaderboard().
  void Start() override;
  /// Rows 0 to 19 from the controller's listRanking (rows past its end keep their content), then the
  /// player's row when the controller has the player's entry; the status line says whether the board
  /// came from the games service or, unreachable, from this computer.
  void SetUI();
};
