#include "screens/level_record.h"

#include "storage/player_prefs_x.h"
#include "storage/win_save.h"

std::string LevelRecord::Key(std::int32_t level) { return WinSave::RecordKey(level); }

Vec3 LevelRecord::Read(std::int32_t level) { return WinSave::ReadRecord(level); }

bool LevelRecord::Write(std::int32_t level, Vec3 record) { return PlayerPrefsX::SetVector3(Key(level), record); }
