/*
 * Forwards to WinSave::ReadRecord, which does the actual reading.
 */
#include "screens/level_record.h"

Vec3 LevelRecord::Read(std::int32_t level) { return WinSave::ReadRecord(level); }
