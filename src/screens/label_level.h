#pragma once
// The win screen's level number: "LEVEL " and the number, on the text label of its own node.
#include "platform/core/component.h"

class LabelLevel : public Component {
 public:
  void Start() override;
};
