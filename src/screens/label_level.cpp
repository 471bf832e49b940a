#include "screens/label_level.h"
#include "platform/core/language.h"

#include <string>

#include "platform/ui/text.h"
#include "round/game_value.h"

void LabelLevel::Start() {
  if (Text* label = GetComponent<Text>()) label->text = TrFormat("LEVEL {0}", {std::to_string(GameValue::Current().LevelOrder)});
}
