#pragma once
// The win screen's record stamp: it pops in when the win's save (WinSave, in the win sequence)
// answered a new record, and hides otherwise. It writes nothing. Its node carries the stamp's image.
#include "platform/core/component.h"

class NewRecordStamp : public Component {
 public:
  static constexpr float kPopSeconds = 0.5f;   // fade-in and shrink of the stamp
  static constexpr float kStartScale = 3.0f;   // the stamp shrinks from this to 1

  /// Pops in for a new record (GameValue.NewRecord) after a win that is not a replay; else hides.
  void Start() override;
};
