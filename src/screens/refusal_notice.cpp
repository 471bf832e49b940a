/*
 * Moves the pending refusal into the label; clearing it last keeps the same message from showing
 * on the next visit.
 */
#include "screens/refusal_notice.h"

#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "round/game_value.h"

void RefusalNotice::Start() {
  Text* text = label.Get();
  if (text == nullptr) return;
  text->text = GameValue::Current().LevelRefusal;
  text->gameObject()->SetActive(!GameValue::Current().LevelRefusal.empty());
  GameValue::Current().LevelRefusal.clear();
}
