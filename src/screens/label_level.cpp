#include "screens/label_level.h"
#include "platform/core/language.h"

#include <string>

#include "platform/ui/text.h"
#include "round/game_value.h"

void LabelLevel::Start() {
  Text* label = GetComponent<Text>();
  if (label == nullptr) return;
  const GameValue& values = GameValue::Current();
  const std::string level = std::to_string(values.LevelOrder);
  label->text = TrFormat("LEVEL {0}", {level});
  // A pack's level 3 is not the game's: the panel names where it comes from, on a line of its own so
  // that both stay clear of the record stamp beside them.
  if (!values.Source.IsMainGame()) label->text += "\n" + values.Source.ShortName(kMostNameCharacters);
}
