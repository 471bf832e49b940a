/*
 * Animates the time with a routine that adds a fortieth of the total per step, showing each sum,
 * and writes the final value after the loop.
 */
#include "screens/label_time.h"

#include "platform/core/component_registry.h"
#include "platform/ui/text.h"
#include "round/game_value.h"
#include "round/time_text.h"

void LabelTime::Start() { StartRoutine(CountUp()); }

Routine LabelTime::CountUp() {
  const float total = GameValue::Current().GameTime;
  const float step = total / static_cast<float>(kSteps);
  float t = 0.0f;
  // A total of 20 s gives steps of 0.5 s; a total of 0 skips the loop. Rounding can leave t
  // slightly off the total, which the last Show replaces.
  while (t < total && step > 0.0f) {
    t += step;
    Show(t);
    co_await WaitForSeconds{kStepSeconds};
  }
  Show(total + TimeText::kShownTimeBias);
}

void LabelTime::Show(float seconds) {
  const TimeText time = TimeText::From(seconds);
  tSpan = std::chrono::milliseconds(time.milliseconds);
  if (Text* label = labelSec.Get()) label->text = time.WholePart();
  if (Text* label = labelMillisec.Get()) label->text = TimeText::TwoDigits(time.hundredths);
  if (Text* label = labelUnit.Get()) label->SetEnabled(time.InSeconds());
}

void LabelTime::ReadFields(FieldReader& reader) {
  reader.Read("labelSec", labelSec);
  reader.Read("labelMillisec", labelMillisec);
  reader.Read("labelUnit", labelUnit);
}
