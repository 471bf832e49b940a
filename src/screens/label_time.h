#pragma once
// The win screen's time: it counts up from 0 to GameValue.GameTime in 40 steps, 0.025 s apart (about
// a second for any result), then shows the time plus 0.009 s. The whole part (minutes kept) and the
// hundredths go to two labels, read as the time text everywhere else.
#include <chrono>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"

class Text;

class LabelTime : public Component {
 public:
  static constexpr int kSteps = 40;
  static constexpr float kStepSeconds = 0.025f;

  Ref<Text> labelSec;                // whole part: "12", or "1:01" from a minute on
  Ref<Text> labelMillisec;           // hundredths, two digits
  Ref<Text> labelUnit;               // " s", shown under a minute only (optional)
  std::chrono::milliseconds tSpan{0};  // the time last shown

  /// Starts the count-up.
  void Start() override;
  /// Shows a time in seconds on both labels and keeps it in tSpan.
  void Show(float seconds);

  /// "labelSec", "labelMillisec", "labelUnit".
  void ReadFields(FieldReader& reader) override;

 private:
  Routine CountUp();
};
