#include "storage/progress_check.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"
#include "storage/win_save.h"

namespace {
constexpr std::int32_t kUnreadable = std::numeric_limits<std::int32_t>::min();

// Copies K, its hash and its key index under K + ".damaged-N" (the first N free), in the caller's
// transaction; the name used, or "" when the store refused.
std::string CopyAside(PrefsStore& store, const std::string& key) {
  std::string target;
  for (int n = 1; n < 1000 && target.empty(); ++n)
    if (!store.HasKey(key + ".damaged-" + std::to_string(n))) target = key + ".damaged-" + std::to_string(n);
  if (target.empty()) return {};
  for (const std::string& suffix : {std::string(), std::string(store_keys::kHashSuffix), std::string(store_keys::kUsedKeySuffix)}) {
    const std::optional<PrefsStore::Value> row = store.Find(key + suffix);
    if (!row) continue;
    // Our texts (hashes, encoded records) are never empty; an entry without one holds an integer.
    const bool ok = row->textValue.empty() ? store.SetInt(target + suffix, row->intValue)
                                           : store.SetString(target + suffix, row->textValue);
    if (!ok) return {};
  }
  return target;
}
}  // namespace

int ProgressCheck::Run(std::int32_t levelsPerChapter, std::int32_t levelCount) {
  PrefsStore& store = PlayerPrefsX::Store();
  int damaged = 0;
  std::int32_t proven = 0;  // the highest level a sound record shows won
  for (std::int32_t level = 1; level <= levelCount; ++level) {
    const std::string key = store_keys::LevelRecord(level);
    if (!store.HasKey(key)) continue;
    const Vec3 record = PlayerPrefsX::GetVector3(key, WinSave::kNoRecord);
    if (record.x >= 1.0f) {
      proven = level;
      continue;
    }
    // A record has a star at least: this one is damaged. It is kept before a win replaces it.
    ++damaged;
    PrefsStore::Transaction transaction(store);
    const std::string kept = CopyAside(store, key);
    if (!kept.empty() && transaction.Commit())
      Log::Error("The stored record \"" + key + "\" failed its check; it is kept as \"" + kept + "\"");
    else
      Log::Error("The stored record \"" + key + "\" failed its check and cannot be kept aside");
  }

  struct Counter {
    const char* key;
    std::int32_t fallback;
    std::int32_t rebuilt;
  };
  const Counter counters[] = {
      {store_keys::kMaxLevel, 0, proven},
      {store_keys::kMaxChapter, 1, proven > 0 && levelsPerChapter > 0 ? proven / levelsPerChapter + 1 : 1},
  };
  for (const Counter& c : counters) {
    if (!store.HasKey(c.key) || PlayerPrefsX::GetInt(c.key, kUnreadable) != kUnreadable) continue;
    ++damaged;
    const std::int32_t value = std::max(c.fallback, c.rebuilt);
    PrefsStore::Transaction transaction(store);
    const std::string kept = CopyAside(store, c.key);
    if (!kept.empty() && PlayerPrefsX::SetInt(c.key, value) && transaction.Commit()) {
      Log::Error(std::string("The stored \"") + c.key + "\" failed its check; it is kept as \"" + kept +
                 "\" and rebuilt from the level records as " + std::to_string(value));
    } else {
      Log::Error(std::string("The stored \"") + c.key + "\" failed its check and cannot be rebuilt now");
    }
  }
  return damaged;
}
