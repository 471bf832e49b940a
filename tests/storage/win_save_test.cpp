// A win's saves: "max-level", the level's record, "max-chapter" and the bonus in the player record,
// in one transaction that answers whether the time was a new record and what was paid. A failed
// write keeps none of it, and a writer killed at any moment leaves whole wins only.
#include "storage/win_save.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/world.h"
#include "storage/data_manager.h"
#include "storage/player_data.h"
#include "storage/player_prefs_x.h"
#include "storage/storage_test_support.h"
#include "storage/store_keys.h"

namespace {

using storage_test::PrefsTest;

std::int32_t TenPerLevelAndStar(std::int32_t level, std::int32_t stars, std::int32_t storedStars) {
  return 10 * level * (stars - storedStars);
}

WinSave::Answer Win(std::int32_t level, float seconds, std::int32_t stars, DataManager* data) {
  return WinSave::Save({level, level / 12 + 1, stars, seconds, {}}, TenPerLevelAndStar, data);
}

// The player record's owner, loaded from the store in use.
struct Player {
  Player() { data->LoadPlayerData(); }
  World world;
  DataManager* data = world.CreateGameObject("DataManager")->AddComponent<DataManager>();
};

std::string StoreDump() {
  std::string out;
  for (const std::string& key : PlayerPrefsX::GetAllKeys())
    out += key + "=" + std::to_string(PlayerPrefsX::Store().GetInt(key)) + "|" + PlayerPrefsX::Store().GetString(key) + "\n";
  return out;
}

std::int32_t StoredMoney() {
  std::string error;
  const std::optional<PlayerData> data = PlayerData::FromJson(PlayerPrefsX::GetString(store_keys::kPlayerData), error);
  return data ? data->Money : -1;
}

class WinSaveTest : public PrefsTest {};

TEST_F(WinSaveTest, FirstWinSavesEverythingAndPaysTheBonus) {
  Player p;
  PlayerData& player = p.data->playerData;
  player.Money = 100;  // not saved yet: the win's save takes it along
  const WinSave::Answer a = Win(5, 12.3f, 3, p.data);
  EXPECT_TRUE(a.saved);
  EXPECT_TRUE(a.newRecord);
  EXPECT_EQ(a.bonus, 150);
  EXPECT_EQ(a.previous, WinSave::kNoRecord);
  EXPECT_EQ(player.Money, 250);
  EXPECT_EQ(StoredMoney(), 250);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 5);
  EXPECT_EQ(WinSave::ReadRecord(5), (Vec3{3.0f, 12.3f, 0.0f}));
  EXPECT_FALSE(PlayerPrefsX::HasKey("max-chapter")) << "chapter 1 is the default and is not written";
}

TEST_F(WinSaveTest, OnlyAStrictlyFasterRunIsANewRecordAndOnlyMoreStarsPay) {
  struct Case {
    float storedTime, newTime;
    std::int32_t stars;
    bool record;
    std::int32_t bonus;
  };
  const Case cases[] = {{12.3f, 14.0f, 2, false, 0}, {12.3f, 12.3f, 2, false, 0}, {12.3f, 11.0f, 2, true, 0},
                        {12.3f, 11.0f, 3, true, 50}, {12.3f, 14.0f, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.newTime) + " s, " + std::to_string(c.stars) + " stars");
    ASSERT_TRUE(PlayerPrefsX::SetVector3("level-5", {2.0f, c.storedTime, 7.0f}));
    ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 20));
    Player p;
    const std::int32_t before = p.data->playerData.Money;
    const WinSave::Answer a = Win(5, c.newTime, c.stars, p.data);
    EXPECT_TRUE(a.saved);
    EXPECT_EQ(a.newRecord, c.record);
    EXPECT_EQ(a.bonus, c.bonus);
    EXPECT_EQ(p.data->playerData.Money, before + c.bonus);
    EXPECT_EQ(StoredMoney(), before + c.bonus);
    const Vec3 expected = c.record ? Vec3{static_cast<float>(c.stars), c.newTime, 7.0f} : Vec3{2.0f, c.storedTime, 7.0f};
    EXPECT_EQ(WinSave::ReadRecord(5), expected) << "a new record keeps z";
    EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 20) << "never lowered";
  }
}

// A pack's win (or a level file's) goes under its own keys: the game's own keys stay as they were.
TEST_F(WinSaveTest, AWinUnderOtherKeysLeavesTheGamesOwnKeysAlone) {
  Player player;
  Win(3, 9.0f, 2, player.data);
  const std::string before = StoreDump();
  for (const char* keys : {"pack:bonus:", "level-file:"}) {
    SCOPED_TRACE(keys);
    const WinSave::Answer a = WinSave::Save({12, 2, 3, 4.5f, keys}, nullptr, player.data);
    EXPECT_TRUE(a.saved);
    EXPECT_EQ(a.bonus, 0);
    EXPECT_EQ(WinSave::ReadRecord(12, keys), (Vec3{3.0f, 4.5f, 0.0f}));
    EXPECT_EQ(PlayerPrefsX::GetInt(std::string(keys) + "max-level"), 12);
    EXPECT_FALSE(PlayerPrefsX::HasKey(std::string(keys) + "max-chapter"));
  }
  EXPECT_EQ(WinSave::ReadRecord(12), WinSave::kNoRecord);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 3);
  const std::string after = StoreDump();
  // Every line of the game's own keys is unchanged; only the other keys (and the index) were added.
  for (std::size_t start = 0; start < before.size();) {
    const std::size_t end = before.find('\n', start);
    const std::string line = before.substr(start, end - start);
    if (line.rfind("Keys List", 0) != 0) {
      EXPECT_NE(after.find(line + "\n"), std::string::npos) << line;
    }
    start = end + 1;
  }
}

TEST_F(WinSaveTest, ChapterOpensAtTheLastLevelOfOneAndIsNeverLowered) {
  const std::pair<std::int32_t, std::int32_t> wins[] = {{11, 1}, {12, 2}, {3, 2}, {72, 7}};
  for (const auto& [level, chapter] : wins) {
    EXPECT_TRUE(Win(level, 30.0f, 1, nullptr).saved);
    EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), chapter) << level;
  }
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 72);
}

TEST_F(WinSaveTest, ATamperedRecordCountsAsNone) {
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-5", {3.0f, 10.0f, 0.0f}));
  PlayerPrefsX::Store().SetString("level-5_encryption_check", "00000000000000000000000000000000");
  EXPECT_EQ(WinSave::ReadRecord(5), WinSave::kNoRecord);
  // Its time 0 would never be beaten and the level would keep it for ever.
  const WinSave::Answer a = Win(5, 40.0f, 1, nullptr);
  EXPECT_TRUE(a.newRecord);
  EXPECT_EQ(WinSave::ReadRecord(5), (Vec3{1.0f, 40.0f, 0.0f}));
}

TEST_F(WinSaveTest, AFailedWriteKeepsNoneOfTheWin) {
  Player p;
  PlayerData& player = p.data->playerData;
  player.Money = 100;
  ASSERT_TRUE(p.data->SavePlayerData());
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 11));
  const std::string before = StoreDump();
  // The last write of the win (the player record) fails, as a full disk would make it.
  ASSERT_TRUE(storage_test::Sql(StoreFile(),
                                "CREATE TRIGGER full BEFORE INSERT ON prefs WHEN NEW.key = 'PlayerData' "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
  LogCapture log;
  const WinSave::Answer a = Win(12, 20.0f, 3, p.data);
  EXPECT_FALSE(a.saved);
  EXPECT_FALSE(a.newRecord);
  EXPECT_EQ(a.bonus, 0);
  EXPECT_EQ(player.Money, 100) << "nothing paid in memory either";
  EXPECT_EQ(StoreDump(), before) << "max-level, the record and max-chapter went back with the bonus";
  EXPECT_TRUE(log.Contains("The win of level 12 could not be saved"));

  // Once the store takes writes again, the same win is saved whole, and paid once.
  ASSERT_TRUE(storage_test::Sql(StoreFile(), "DROP TRIGGER full;"));
  EXPECT_TRUE(Win(12, 20.0f, 3, p.data).saved);
  EXPECT_EQ(StoredMoney(), 100 + 360);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), 2);
}

// A writer wins level after level (3 stars, the first time each) and is killed at random moments.
// After every kill the store holds whole wins only: levels 1..M recorded, M in "max-level", their
// bonuses (and no other) in the money, the chapter of M opened.
TEST(WinSaveCrashTest, AKilledWinIsWholeOrAbsent) {
  storage_test::TempDir dir;
  World owner;  // owns the store
  const std::string savedAssets = AppPaths::AssetDir();
  AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
  PlayerPrefsX::Reset();
  ASSERT_TRUE(PlayerPrefsX::OpenStore(dir.Path()));
  ASSERT_TRUE(PlayerPrefsX::SetString(store_keys::kPlayerData, PlayerData{}.ToJson()));

  constexpr int kKills = 40;
  std::int32_t last = 0;
  int advanced = 0;
  const auto winner = [](const storage_test::KillHarness::Ack& ack) {
    Player p;
    for (std::int32_t level = PlayerPrefsX::GetInt("max-level", 0) + 1;; ++level) {
      if (!Win(level, 10.0f + static_cast<float>(level), 3, p.data).saved) _exit(7);
      ack(level);
    }
  };
  const auto check = [&](int, const std::vector<std::int64_t>&) {
    ASSERT_TRUE(PlayerPrefsX::OpenStore(dir.Path()));
    const std::int32_t m = PlayerPrefsX::GetInt("max-level", 0);
    ASSERT_GE(m, last);
    advanced += m > last ? 1 : 0;
    last = m;
    std::int64_t paid = 0;
    for (std::int32_t level = 1; level <= m; ++level) {
      ASSERT_EQ(WinSave::ReadRecord(level), (Vec3{3.0f, 10.0f + static_cast<float>(level), 0.0f})) << level;
      paid += TenPerLevelAndStar(level, 3, 0);
    }
    EXPECT_FALSE(PlayerPrefsX::HasKey(store_keys::LevelRecord(m + 1))) << "a record without its max-level";
    EXPECT_EQ(StoredMoney(), paid) << "a bonus paid twice or lost after " << m << " wins";
    EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), m / 12 + 1);
  };
  storage_test::KillHarness::Run(dir.Path(), kKills, 20261225, 6000, winner, check);
  EXPECT_GE(advanced, kKills * 3 / 4 - 2) << "the writer must get going for the kills to mean something";
  std::printf("[ crash    ] %d kills, %d wins saved whole\n", kKills, last);
  PlayerPrefsX::Reset();
  AppPaths::SetAssetDir(savedAssets);
}

}  // namespace
