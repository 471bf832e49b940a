#pragma once
// Says on screen why the level last asked for could not be played (its file refused, missing or not
// buildable), once: level select shows it instead of coming back silently.
#include "platform/base/object_ref.h"
#include "platform/core/component.h"

class Text;

class RefusalNotice : public Component {
 public:
  Ref<Text> label;  // shows the line; hidden when there is none

  /// Takes GameValue::LevelRefusal into the label and clears it.
  void Start() override;
};
