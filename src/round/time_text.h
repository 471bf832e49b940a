#pragma once
// The result screens' time text: a time in seconds as whole milliseconds, shown as its seconds
// (modulo 60: whole minutes are dropped) and its hundredths.
#include <cstdint>
#include <string>

struct TimeText {
  /// Added before showing a final time (level select, end of the win screen's count-up), so the shown
  /// time is never shorter than the measured one.
  static constexpr float kShownTimeBias = 0.009f;

  std::int64_t milliseconds = 0;  // whole milliseconds: integer part of seconds * 1000 + 0.5
  int seconds = 0;                // (milliseconds / 1000) modulo 60
  int hundredths = 0;             // (milliseconds modulo 1000) / 10

  /// Splits `seconds` (single precision, converted exactly to double first). Negative or non-finite
  /// times read as 0.
  static TimeText From(float seconds);
  /// From(seconds + kShownTimeBias), the sum in single precision.
  static TimeText FromFinal(float seconds);

  /// At least two digits: 7 -> "07", 35 -> "35".
  static std::string TwoDigits(std::int64_t value);
};
