/*
 * Sells a level's hint by nesting DataManager's payment in a transaction that also sets the hint's
 * flag, then turns the outcome into one answer.
 */
#include "storage/hint_purchase.h"

#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

HintPurchase::Answer HintPurchase::Buy(std::int32_t level, std::int32_t price, DataManager& data,
                                       const std::string& keys) {
  if (Owned(level, keys)) return Answer::AlreadyOwned;
  // Spend would take a negative price as income: -50 passes its money test and adds 50.
  if (price < 0) return Answer::TooPoor;
  DataManager::Purchase paid = DataManager::Purchase::NotSaved;
  bool saved = false;
  {
    PrefsStore::Transaction transaction(PlayerPrefsX::Store());
    paid = data.Spend(price);
    // Each step runs only if the one before it succeeded, so the flag is not written without a
    // payment.
    saved = paid == DataManager::Purchase::Done && PlayerPrefsX::SetBool(keys + store_keys::Hint(level), true) &&
            transaction.Commit();
  }
  // Asked before `saved`, which is false here too: a lack of money is no store error and logs
  // nothing.
  if (paid == DataManager::Purchase::TooPoor) return Answer::TooPoor;
  if (!saved) {
    // The payment inside was rolled back with the hint: memory takes what the store holds.
    data.ReloadPlayerData();
    Log::Error("The hint of " + keys + "level " + std::to_string(level) + " was not bought: the store refused the write");
    return Answer::Failed;
  }
  return Answer::Paid;
}

bool HintPurchase::Owned(std::int32_t level, const std::string& keys) {
  return PlayerPrefsX::GetBool(keys + store_keys::Hint(level), false);
}
