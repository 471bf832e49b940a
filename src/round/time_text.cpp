/*
 * Turns a time into display text: From rounds once to whole milliseconds and splits them, and the
 * text methods only join those parts.
 */
#include "round/time_text.h"

#include <cmath>

namespace {
// Far above any level time; keeps the conversion to an integer defined.
constexpr double kLongestSeconds = 1.0e12;
}  // namespace

TimeText TimeText::From(float seconds) {
  double s = static_cast<double>(seconds);
  // NaN would pass both range comparisons, so it is caught here; infinity also becomes 0, not the
  // cap.
  if (!std::isfinite(s) || s < 0.0) s = 0.0;
  if (s > kLongestSeconds) s = kLongestSeconds;
  TimeText out;
  // Rounding before the split lets a carry reach the minutes: 59.9996 gives 60000, shown as
  // "1:00.00".
  out.milliseconds = static_cast<std::int64_t>(s * 1000.0 + 0.5);
  out.seconds = static_cast<int>((out.milliseconds / 1000) % 60);
  // Cut, not rounded: 12.349 shows 34 hundredths.
  out.hundredths = static_cast<int>((out.milliseconds % 1000) / 10);
  out.minutes = out.milliseconds / 60000;
  return out;
}

TimeText TimeText::FromFinal(float seconds) { return From(seconds + kShownTimeBias); }

std::string TimeText::TwoDigits(std::int64_t value) {
  std::string text = std::to_string(value);
  if (value >= 0 && text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

std::string TimeText::WholePart() const {
  return minutes > 0 ? std::to_string(minutes) + ":" + TwoDigits(seconds) : std::to_string(seconds);
}

std::string TimeText::Text() const {
  return WholePart() + "." + TwoDigits(hundredths) + (InSeconds() ? " s" : "");
}
