#include "services/ranking_item.h"

#include "platform/log.h"
#include "platform/text.h"

void RankingItem::InitData(const std::string& name, const std::string& score) {
  Log::Debug(name + ":" + score);
  if (Text* t = userName.Get()) t->text = name;
  if (Text* t = userScore.Get()) t->text = score;
}
