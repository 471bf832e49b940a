/*
 * Copies the player's money to the label once, at Start; without a DataManager it shows
 * currentMoney unchanged, 0 by default.
 */
#include "screens/count_money.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/ui/text.h"
#include "storage/data_manager.h"

void CountMoney::Start() {
  if (DataManager* data = DataManager::Instance()) currentMoney = data->playerData.Money;
  if (Text* label = lbMoney.Get()) label->text = std::to_string(currentMoney);
}

void CountMoney::ReadFields(FieldReader& reader) { reader.Read("lbMoney", lbMoney); }
