#include "screens/refusal_notice.h"

#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "round/game_value.h"

void RefusalNotice::Start() {
  Text* text = label.Get();
  if (text == nullptr) return;
  text->text = GameValue::LevelRefusal;
  text->gameObject()->SetActive(!GameValue::LevelRefusal.empty());
  GameValue::LevelRefusal.clear();
}
