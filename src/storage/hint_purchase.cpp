#include "storage/hint_purchase.h"

#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "storage/player_data.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

HintPurchase::Answer HintPurchase::Buy(std::int32_t level, std::int32_t price, PlayerData& player) {
  if (Owned(level)) return Answer::AlreadyOwned;
  if (price < 0 || player.Money < price) return Answer::TooPoor;
  const std::int32_t before = player.Money;
  player.Money = before - price;
  bool saved = false;
  {
    PrefsStore::Transaction transaction(PlayerPrefsX::Store());
    saved = PlayerPrefsX::SetString(store_keys::kPlayerData, player.ToJson()) &&
            PlayerPrefsX::SetBool(store_keys::Hint(level), true) && transaction.Commit();
  }
  if (!saved) {
    player.Money = before;
    Log::Error("The hint of level " + std::to_string(level) + " was not bought: the store refused the write");
    return Answer::Failed;
  }
  return Answer::Paid;
}

bool HintPurchase::Owned(std::int32_t level) { return PlayerPrefsX::GetBool(store_keys::Hint(level), false); }
