#include "storage/win_save.h"

#include <cstdint>
#include <limits>

#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "storage/player_data.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

Vec3 WinSave::ReadRecord(std::int32_t level, const std::string& keys) {
  const std::string key = keys + store_keys::LevelRecord(level);
  const Vec3 record = PlayerPrefsX::GetVector3(key, kNoRecord);
  // A stored record always has at least one star, so (0, 0, 0) under a present key is a damaged one.
  if (record == Vec3{} && PlayerPrefsX::HasKey(key)) {
    Log::Debug("The record " + key + " is unreadable; it counts as no record");
    return kNoRecord;
  }
  return record;
}

WinSave::Answer WinSave::Save(const Win& win, const Bonus& bonus, PlayerData* player) {
  Answer answer;
  answer.previous = ReadRecord(win.level, win.keys);
  const std::string maxLevelKey = win.keys + store_keys::kMaxLevel;
  const auto storedStars = static_cast<std::int32_t>(answer.previous.x);
  // Paid only where there is a player record to pay it into.
  const bool better = answer.previous.x < static_cast<float>(win.stars);
  const std::int32_t pay = better && bonus && player != nullptr ? bonus(win.level, win.stars, storedStars) : 0;
  const bool newRecord = answer.previous.y > win.seconds;

  PlayerData paid;
  if (player != nullptr) {
    paid = *player;
    const std::int64_t money = static_cast<std::int64_t>(paid.Money) + pay;
    paid.Money = money > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                   : static_cast<std::int32_t>(money);
  }

  bool ok = true;
  {
    PrefsStore::Transaction transaction(PlayerPrefsX::Store());
    if (PlayerPrefsX::GetInt(maxLevelKey, 0) < win.level) ok = PlayerPrefsX::SetInt(maxLevelKey, win.level);
    if (ok && newRecord)
      ok = PlayerPrefsX::SetVector3(win.keys + store_keys::LevelRecord(win.level),
                                    {static_cast<float>(win.stars), win.seconds, answer.previous.z});
    if (ok && win.keys.empty() && PlayerPrefsX::GetInt(store_keys::kMaxChapter, 1) < win.chapter)
      ok = PlayerPrefsX::SetInt(store_keys::kMaxChapter, win.chapter);
    if (ok && pay != 0 && player != nullptr)
      ok = PlayerPrefsX::SetString(store_keys::kPlayerData, paid.ToJson());
    ok = ok && transaction.Commit();
  }
  if (!ok) {
    Log::Error("The win of level " + std::to_string(win.level) +
               " could not be saved; the store keeps none of it (no record, no bonus)");
    return answer;
  }
  Log::Debug(std::to_string(win.level));
  Log::Debug(std::to_string(win.chapter));
  if (player != nullptr) player->Money = paid.Money;
  answer.saved = true;
  answer.newRecord = newRecord;
  answer.bonus = pay;
  return answer;
}
