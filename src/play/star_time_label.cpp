#include "play/star_time_label.h"

#include <cmath>
#include <cstdio>

#include "levels/model_level.h"
#include "platform/core/component_registry.h"
#include "platform/ui/text.h"

void StarTimeLabel::Start() {
  const auto& level = ModelLevel::CurrentLevel();
  Text* label = GetComponent<Text>();
  if (level == nullptr || label == nullptr) return;
  label->text = Shown(level->milestones[stars >= 3 ? 0 : 1]);
}

std::string StarTimeLabel::Shown(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f s", static_cast<double>(seconds));
  return buffer;
}

void StarTimeLabel::ReadFields(FieldReader& reader) {
  reader.Read("stars", stars);
  if (stars != 2 && stars != 3) reader.Fail("stars", "must be 2 or 3");
}
