/*
 * Fills one leaderboard row and switches it between a medal icon and a written place, each branch
 * hiding what the other shows so the row can be refilled.
 */
#include "services/my_ranking.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void MyRanking::InitData(const std::string& name, const std::string& score, std::int32_t place) {
  if (Text* t = userName.Get()) t->text = name;
  if (Text* t = userScore.Get()) t->text = score;
  rank = place;
  // Place 3 with only two sprites fails the size test and is written as "3"; place 2 uses
  // rankSprite[1].
  const bool medal = rank >= 1 && rank < 4 && static_cast<size_t>(rank) <= rankSprite.size();
  if (medal) {
    if (Image* icon = iconRank.Get()) {
      icon->sprite = rankSprite[static_cast<size_t>(rank - 1)];
      icon->SetEnabled(true);
    }
    if (Text* t = userRank.Get()) t->gameObject()->SetActive(false);
  } else {
    if (Text* t = userRank.Get()) {
      t->text = std::to_string(rank);
      t->gameObject()->SetActive(true);
    }
    if (Image* icon = iconRank.Get()) icon->SetEnabled(false);
  }
}
