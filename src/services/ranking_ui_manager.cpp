/*
 * Asks for the board when the screen starts, then copies it into the rows once the manager calls
 * SetUI, which happens after both scores and profiles have arrived.
 */
#include "services/ranking_ui_manager.h"

#include <algorithm>
#include <optional>

#include "platform/services/online_services.h"
#include "platform/ui/text.h"
#include "services/my_ranking.h"
#include "services/ranking_item.h"
#include "services/ranking_manager.h"

void RankingUiManager::Start() { RankingManager::Instance()->GetTopLeaderboard(); }

void RankingUiManager::SetUI() {
  const RankingManager* board = RankingManager::Instance();
  // The smallest of the three bounds every index: 7 entries for 20 rows fill rows 0 to 6.
  const size_t shown = std::min({board->listRanking.size(), listRank.size(), static_cast<size_t>(kRowCount)});
  for (size_t i = 0; i < shown; ++i) {
    const PlayerRank& entry = board->listRanking[i];
    if (RankingItem* row = listRank[i].Get()) row->InitData(entry.playerName, entry.score);
  }
  if (Text* line = status.Get()) line->text = OnlineServices::Games().Reachable() ? "" : kOfflineLine;
  if (const std::optional<PlayerRank>& me = board->myRank)
    if (MyRanking* mine = myRank.Get()) mine->InitData(me->playerName, me->score, me->rank);
}
