#include "storage/win_save.h"

#include <cstdint>
#include <limits>

#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "storage/data_manager.h"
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

WinSave::Answer WinSave::Save(const Win& win, const Bonus& bonus, DataManager* data) {
  Answer answer;
  const std::string maxLevelKey = win.keys + store_keys::kMaxLevel;
  bool ok = true;
  {
    // Read and written in one transaction: what is compared (the stored record, max-level) is what
    // the store holds at the moment of the write.
    PrefsStore::Transaction transaction(PlayerPrefsX::Store());
    answer.previous = ReadRecord(win.level, win.keys);
    const auto storedStars = static_cast<std::int32_t>(answer.previous.x);
    // Paid only where there is a player record to pay it into.
    const bool better = answer.previous.x < static_cast<float>(win.stars);
    const std::int32_t pay = better && bonus && data != nullptr ? bonus(win.level, win.stars, storedStars) : 0;
    answer.newRecord = answer.previous.y > win.seconds;
    answer.bonus = pay;
    if (PlayerPrefsX::GetInt(maxLevelKey, 0) < win.level) ok = PlayerPrefsX::SetInt(maxLevelKey, win.level);
    if (ok && answer.newRecord)
      ok = PlayerPrefsX::SetVector3(win.keys + store_keys::LevelRecord(win.level),
                                    {static_cast<float>(win.stars), win.seconds, answer.previous.z});
    if (ok && win.keys.empty() && PlayerPrefsX::GetInt(store_keys::kMaxChapter, 1) < win.chapter)
      ok = PlayerPrefsX::SetInt(store_keys::kMaxChapter, win.chapter);
    // The player record has one writer: the bonus goes in through it, inside this transaction.
    if (ok && pay != 0) ok = data->AddMoney(pay);
    ok = ok && transaction.Commit();
  }
  if (!ok) {
    if (data != nullptr) data->ReloadPlayerData();  // a bonus written inside did not reach the file
    Log::Error("The win of level " + std::to_string(win.level) +
               " could not be saved; the store keeps none of it (no record, no bonus)");
    answer.newRecord = false;
    answer.bonus = 0;
    return answer;
  }
  Log::Debug("Win saved: level " + std::to_string(win.level) + ", chapter " + std::to_string(win.chapter));
  answer.saved = true;
  return answer;
}
