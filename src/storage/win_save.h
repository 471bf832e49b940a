#pragma once
// A won attempt's saves, all in one transaction of the protected store: the money bonus in the player
// record, "max-level", the level's record and "max-chapter". Either every one of them reaches the
// file or none does, so a kill or a failed write can neither pay a win twice nor keep its record
// without its bonus. This is the only writer of a win's facts; the win screen shows its answer.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/math.h"

class DataManager;

class WinSave {
 public:
  /// What a level without a record reads as: no stars, a time any win beats.
  static constexpr Vec3 kNoRecord{0.0f, 9999.0f, 0.0f};

  struct Win {
    std::int32_t level = 0;    // 1 to 72
    std::int32_t chapter = 1;  // the chapter the level opens (its own, or the next after its last level)
    std::int32_t stars = 0;    // 1 to 3
    float seconds = 0.0f;      // the attempt's game time
    std::string keys{};        // prefix of the keys it is saved under: "" for the game's own levels
  };
  /// Money for `stars` on `level` when the stored record held `storedStars`.
  using Bonus = std::function<std::int32_t(std::int32_t level, std::int32_t stars, std::int32_t storedStars)>;

  struct Answer {
    bool saved = false;      // everything reached the store; false: nothing of the win did
    bool newRecord = false;  // the time beat the stored best and is now the record
    std::int32_t bonus = 0;  // money paid: stars above the stored record's earn it; 0 when not saved
    Vec3 previous = kNoRecord;  // the level's record before this win
  };

  /// Saves `win` under its keys: "max-level" and the level's record after the prefix, "max-chapter" for
  /// the game's own levels only. The bonus is paid when the stars beat the stored record's: through
  /// `data` (the one writer of the player record), in the same transaction. A failure writes one error
  /// line and leaves the store and `data`'s record as the store holds them.
  static Answer Save(const Win& win, const Bonus& bonus, DataManager* data);

  /// The level's stored record (stars, seconds, z), or kNoRecord. One that fails its integrity check
  /// reads as (0, 0, 0) from the store and counts as none too, or its time 0 would never be beaten.
  /// `keys` is the prefix of a pack's (or a level file's) keys; "" reads the game's own.
  static Vec3 ReadRecord(std::int32_t level, const std::string& keys = {});
};
