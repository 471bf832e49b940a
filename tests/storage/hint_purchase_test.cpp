// Buying a hint: paid once a level in the transaction that marks it bought, refused whole when the
// money is short, kept across a restart of the game.
#include "storage/hint_purchase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/world.h"
#include "storage/data_manager.h"
#include "storage/player_data.h"
#include "storage/player_prefs_x.h"
#include "storage/storage_test_support.h"
#include "storage/store_keys.h"

namespace {

using storage_test::PrefsTest;

std::int32_t StoredMoney() {
  std::string error;
  const std::optional<PlayerData> data = PlayerData::FromJson(PlayerPrefsX::GetString(store_keys::kPlayerData), error);
  return data ? data->Money : -1;
}

class HintPurchaseTest : public PrefsTest {};

TEST_F(HintPurchaseTest, PaysExactlyOnceALevelAndRefusesWhenShort) {
  World world;
  DataManager& data = *world.CreateGameObject("DataManager")->AddComponent<DataManager>();
  data.LoadPlayerData();
  ASSERT_TRUE(data.AddMoney(450 - data.playerData.Money));
  struct Step {
    std::int32_t level;
    HintPurchase::Answer answer;
    std::int32_t money;  // after it, in memory and in the store
  };
  const Step steps[] = {
      {4, HintPurchase::Answer::Paid, 250},
      {4, HintPurchase::Answer::AlreadyOwned, 250},  // bought: shown again for nothing
      {5, HintPurchase::Answer::Paid, 50},
      {6, HintPurchase::Answer::TooPoor, 50},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(HintPurchase::Buy(s.level, 200, data), s.answer) << "level " << s.level;
    EXPECT_EQ(data.playerData.Money, s.money) << "level " << s.level;
    EXPECT_EQ(StoredMoney(), s.money) << "level " << s.level;
  }
  // The next money change starts from what the hints left, not from before them.
  ASSERT_TRUE(data.AddMoney(10));
  EXPECT_EQ(StoredMoney(), 60);
  EXPECT_EQ(data.playerData.Money, 60);
  EXPECT_FALSE(HintPurchase::Owned(6));
  EXPECT_FALSE(PlayerPrefsX::HasKey(store_keys::Hint(6)));
  Restart();
  EXPECT_TRUE(HintPurchase::Owned(4));
  EXPECT_TRUE(HintPurchase::Owned(5));
  EXPECT_EQ(StoredMoney(), 60);
}

}  // namespace
