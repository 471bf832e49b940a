#pragma once
// The time text everywhere a time is shown: a time in seconds as whole milliseconds, read as
// "12.35 s" under a minute and "1:01.62" from a minute on (minutes are kept, never dropped).
#include <cstdint>
#include <string>

struct TimeText {
  /// Added before showing a final time (level select, end of the win screen's count-up), so the shown
  /// time is never shorter than the measured one.
  static constexpr float kShownTimeBias = 0.009f;

  std::int64_t milliseconds = 0;  // whole milliseconds: integer part of seconds * 1000 + 0.5
  int seconds = 0;                // (milliseconds / 1000) modulo 60
  int hundredths = 0;             // (milliseconds modulo 1000) / 10
  std::int64_t minutes = 0;       // whole minutes: milliseconds / 60000

  /// Splits `seconds` (single precision, converted exactly to double first). Negative or non-finite
  /// times read as 0.
  static TimeText From(float seconds);
  /// From(seconds + kShownTimeBias), the sum in single precision.
  static TimeText FromFinal(float seconds);

  /// The whole seconds as shown before the point: "12" under a minute, "1:01" from a minute on.
  std::string WholePart() const;
  /// Whether the text carries the " s" unit (under a minute; "1:01.62" needs none).
  bool InSeconds() const { return minutes == 0; }
  /// The whole text: "0.26 s", "12.35 s", "1:01.62", "59:59.99".
  std::string Text() const;
  /// The text of a final time (FromFinal).
  static std::string Final(float seconds) { return FromFinal(seconds).Text(); }
  /// What a level never won shows instead of a time.
  static constexpr const char* kNoTime = "--";

  /// At least two digits: 7 -> "07", 35 -> "35".
  static std::string TwoDigits(std::int64_t value);
};
