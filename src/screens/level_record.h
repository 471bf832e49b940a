#pragma once
// The stored best result of one level, under "level-" followed by the level number: x the stars of the
// best run (1 to 3), y its time in seconds, z carried along unchanged (always 0). Only WinSave writes
// it, with the rest of the win; the screens read it here.
#include <cstdint>

#include "platform/base/math.h"
#include "storage/win_save.h"

class LevelRecord {
 public:
  LevelRecord() = delete;

  /// What a level without a record reads as: no stars, a time any win beats.
  static constexpr Vec3 kNone = WinSave::kNoRecord;

  /// The stored record, or kNone when there is none. A record that fails its integrity check reads
  /// as (0, 0, 0) from the store; it counts as none too, or its time 0 would block the level's
  /// records for ever.
  static Vec3 Read(std::int32_t level);
};
