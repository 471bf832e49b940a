/*
 * Hashes text and adds up the stars of the levels won; the sum runs in 64 bits and is cut to the
 * int32 range at the end, so that odd stored values cannot overflow it.
 */
#include "storage/utilities.h"

#include <cmath>
#include <limits>

#include "platform/store/crypto.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

std::string Utilities::Md5(std::string_view text) { return Crypto::Md5Hex(text); }

int32_t Utilities::GetTotalStars() {
  const int32_t maxLevel = PlayerPrefsX::GetInt(store_keys::kMaxLevel, 0);
  int64_t total = 0;
  // The counter has 64 bits because a 32-bit one could not step past a "max-level" of 2147483647.
  for (int64_t level = 1; level <= maxLevel; ++level) {
    const std::string key = store_keys::LevelRecord(static_cast<std::int32_t>(level));
    const Vec2 record = PlayerPrefsX::GetVector2(key, Vec2{0.0f, 9999.0f});
    // Drop the fraction; a value no int can hold (only a hand-made record) counts as no stars.
    if (std::isfinite(record.x) && std::fabs(record.x) < 2147483520.0f) total += static_cast<int32_t>(record.x);
  }
  if (total > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (total < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(total);
}
