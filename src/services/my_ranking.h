#pragma once
// The signed-in player's own row on the leaderboard screen: a medal for places 1 to 3, the place
// number from place 4 on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class Image;
class Text;

class MyRanking : public Component {
 public:
  std::vector<std::string> rankSprite;  // medal sprites: [0] place 1, [1] place 2, [2] place 3
  Ref<Image> iconRank;                  // shows the medal
  Ref<Text> userRank;                   // shows the place from place 4 on
  Ref<Text> userName;
  Ref<Text> userScore;
  std::int32_t rank = 0;                // the place last shown

  /// Shows the name, score and place: the medal for places 1 to 3, else the number. A place below 1
  /// (the service numbers from 1) or one without a medal sprite shows as a number.
  void InitData(const std::string& name, const std::string& score, std::int32_t place);
};
