/*
 * Binds the virtual OnClick to the node's button, so a subclass only overrides the action.
 */
#include "menus/btn_in_game.h"

#include <string>

#include "platform/core/component_registry.h"

void BtnInGame::Awake() {
  click_.Bind(*this, [this] { OnClick(); });
}

void BtnInGame::Start() {
  click_.Bind(*this, [this] { OnClick(); });
}

void BtnInGame::ReadFields(FieldReader& reader) {
  std::string respond;
  reader.Read("RespondTo", respond);
  // Empty text keeps the current value, Both by default.
  if (!respond.empty() && !ParseRespondType(respond, RespondTo))
    reader.Fail("RespondTo", "not \"win\", \"lose\" or \"both\"");
}
