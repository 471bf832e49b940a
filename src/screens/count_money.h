#pragma once
// The win screen's money: the player's money when the screen starts (the bonus already included).
#include <cstdint>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class Text;

class CountMoney : public Component {
 public:
  std::int32_t currentMoney = 0;  // the money shown
  Ref<Text> lbMoney;

  void Start() override;

  /// "lbMoney".
  void ReadFields(FieldReader& reader) override;
};
