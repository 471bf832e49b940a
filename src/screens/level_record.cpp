#include "screens/level_record.h"

#include "platform/log.h"
#include "storage/player_prefs_x.h"

std::string LevelRecord::Key(std::int32_t level) { return "level-" + std::to_string(level); }

Vec3 LevelRecord::Read(std::int32_t level) {
  const std::string key = Key(level);
  const Vec3 record = PlayerPrefsX::GetVector3(key, kNone);
  // A stored record always has at least one star, so (0, 0, 0) under a present key is a damaged one.
  if (record == Vec3{} && PlayerPrefsX::HasKey(key)) {
    Log::Debug("The record " + key + " is unreadable; it counts as no record");
    return kNone;
  }
  return record;
}

bool LevelRecord::Write(std::int32_t level, Vec3 record) { return PlayerPrefsX::SetVector3(Key(level), record); }
