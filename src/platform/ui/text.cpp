/*
 * Fills a text label from a FieldReader, turning alignment and effect names into enum values and
 * reporting unknown names and negative sizes through Fail.
 */
#include "platform/ui/text.h"

#include <array>

#include "platform/core/component_registry.h"

namespace {
// The order must match TextAnchor, because the index found is cast straight to it: "middleCenter"
// at index 4 becomes MiddleCenter.
constexpr std::array<std::string_view, 9> kAnchorNames = {
    "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
    "middleRight", "lowerLeft", "lowerCenter", "lowerRight",
};
}  // namespace

bool ParseTextAnchor(std::string_view name, TextAnchor& out) {
  for (size_t i = 0; i < kAnchorNames.size(); ++i)
    if (kAnchorNames[i] == name) {
      out = static_cast<TextAnchor>(i);
      return true;
    }
  return false;
}

void Text::ReadFields(FieldReader& reader) {
  reader.Read("text", text);
  reader.Read("fontSize", fontSize);
  if (fontSize < 0) reader.Fail("fontSize", "must not be negative");
  std::string name;
  reader.Read("alignment", name);
  // An empty name keeps the current alignment, and so does an unknown one, which is also reported.
  if (!name.empty() && !ParseTextAnchor(name, alignment)) reader.Fail("alignment", "unknown alignment");
  std::string look;
  reader.Read("effect", look);
  if (look == "none") effect = TextEffect::None;
  else if (look == "shadow") effect = TextEffect::Shadow;
  else if (look == "outline") effect = TextEffect::Outline;
  else if (!look.empty()) reader.Fail("effect", "expected \"none\", \"shadow\" or \"outline\"");
  reader.Read("effectColor", effectColor);
  reader.Read("effectSize", effectSize);
  // Written as a negated >= so that NaN, which fails every comparison, is rejected too.
  if (!(effectSize >= 0.0f)) reader.Fail("effectSize", "must not be negative");
  ReadGraphicFields(reader);
}
