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
  // A pack's level 3 is not the game's: the panel names where it comes from.
  label->text = values.Source.IsMainGame()
                    ? TrFormat("LEVEL {0}", {level})
                    : TrFormat("LEVEL {0} ({1})", {level, values.Source.ShortName(kMostNameCharacters)});
}
