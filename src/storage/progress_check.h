#pragma once
// The start-up check of stored progress. A protected value that fails its integrity check (a flipped
// bit, a hand edit) is logged and its rows are copied aside (K + ".damaged-N") before anything can
// overwrite them; "max-level" and "max-chapter", which the level records prove, are rebuilt from those
// records instead of falling to their defaults.
#include <cstdint>

class ProgressCheck {
 public:
  /// Checks the progress keys of levels 1 to `levelCount`, chapters of `levelsPerChapter` levels.
  /// Returns how many values failed their check.
  static int Run(std::int32_t levelsPerChapter, std::int32_t levelCount);
};
