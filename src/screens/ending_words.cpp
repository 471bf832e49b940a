/*
 * Turns the stored level records into one sentence on the node's own text label, recounted at
 * every enable; the counting and the wording are static and take the number of levels as a
 * parameter.
 */
#include "screens/ending_words.h"

#include <cmath>

#include "platform/core/language.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

std::string EndingWords::Words(std::int32_t won, std::int32_t levels) {
  if (won >= levels) return TrFormat("You have finished all {0} levels", {std::to_string(levels)});
  // One level won has a sentence of its own: languages whose words follow the count need it.
  if (won == 1) return TrFormat("1 of {0} levels won so far", {std::to_string(levels)});
  return TrFormat("{0} of {1} levels won so far", {std::to_string(won), std::to_string(levels)});
}

std::int32_t EndingWords::LevelsWon(std::int32_t levels) {
  std::int32_t won = 0;
  for (std::int32_t level = 1; level <= levels; ++level) {
    // Only x, the stars, decides. The default's 0 makes a level without a record count as not won,
    // and the finite test keeps an infinite x from passing.
    const Vec2 record = PlayerPrefsX::GetVector2(store_keys::LevelRecord(level), Vec2{0.0f, 9999.0f});
    if (std::isfinite(record.x) && record.x >= 1.0f) ++won;
  }
  return won;
}

void EndingWords::OnEnable() {
  if (Text* label = GetComponent<Text>()) label->text = Words(LevelsWon(Constants::MAX_LEVEL), Constants::MAX_LEVEL);
}
