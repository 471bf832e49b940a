#pragma once
// One row of the leaderboard screen: a player's name and score.
#include <string>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class Text;

class RankingItem : public Component {
 public:
  Ref<Text> userName;
  Ref<Text> userScore;

  /// Logs "name:score" and shows both.
  void InitData(const std::string& name, const std::string& score);
};
