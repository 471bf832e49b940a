/*
 * Rebuilds the text on each enable; the maximum counts three stars a level, so 20 levels would
 * give 60.
 */
#include "screens/label_total_stars.h"

#include <string>

#include "platform/ui/text.h"
#include "round/constants.h"
#include "storage/utilities.h"

void LabelTotalStars::OnEnable() {
  if (Text* label = GetComponent<Text>())
    label->text = std::to_string(Utilities::GetTotalStars()) + " / " + std::to_string(3 * Constants::MAX_LEVEL);
}
