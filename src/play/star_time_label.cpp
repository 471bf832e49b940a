/*
 * Fills the Text on its own node once, at Start, with the current level's milestone that `stars`
 * selects.
 */
#include "play/star_time_label.h"

#include <cmath>
#include <cstdio>

#include "levels/model_level.h"
#include "platform/core/component_registry.h"
#include "platform/ui/text.h"
#include "round/time_text.h"

void StarTimeLabel::Start() {
  const auto& level = ModelLevel::CurrentLevel();
  Text* label = GetComponent<Text>();
  if (level == nullptr || label == nullptr) return;
  // Three stars reads milestones[0] and two reads milestones[1]; ReadFields reports other values
  // as a failure.
  label->text = Shown(level->milestones[stars >= 3 ? 0 : 1]);
}

std::string StarTimeLabel::Shown(float seconds) { return TimeText::From(seconds).Text(); }

void StarTimeLabel::ReadFields(FieldReader& reader) {
  reader.Read("stars", stars);
  if (stars != 2 && stars != 3) reader.Fail("stars", "must be 2 or 3");
}
