/*
 * Writes a player's name and score into the row's two texts and skips a text that is gone.
 */
#include "services/ranking_item.h"

#include "platform/base/log.h"
#include "platform/ui/text.h"

void RankingItem::InitData(const std::string& name, const std::string& score) {
  Log::Debug("Leaderboard row: " + name + ":" + score);
  if (Text* t = userName.Get()) t->text = name;
  if (Text* t = userScore.Get()) t->text = score;
}
