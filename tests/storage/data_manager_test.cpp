/*
 * Drives DataManager through whole launches of the game and checks the player's record both in
 * memory and as the store holds it. The fixture puts the store file and a small asset directory in
 * temporary places, and Start() stands for one launch: it drops the previous world, reopens the
 * store from disk and adds a new DataManager. Whatever a test expects after a second Start() must
 * therefore have been written before it. The other tests cover damaged records, the skin catalogue
 * file and the fields a scene supplies; the last one reads the shipped catalogue without the
 * fixture.
 */
#include "storage/data_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "storage/player_prefs_x.h"
#include "storage/storage_test_support.h"

namespace {

using storage_test::TempDir;
using storage_test::WriteFile;

// Lava is locked and priced, Starter is marked Unlock, and Neon costs nothing but is not marked.
// Only Starter may be owned after a start, so a price of 0 alone must not grant a skin.
constexpr const char* kCatalogue = R"({"listSkin":[
  {"Name":"Lava","Type":"special","Price":500,"Unlock":false},
  {"Name":"Starter","Type":"special","Price":0,"Unlock":true},
  {"Name":"Neon","Type":"special","Price":0,"Unlock":false}]})";

// A data directory and an asset directory holding the shipped key table and a test catalogue.
class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAssets_ = AppPaths::AssetDir();
    std::filesystem::create_directories(assets_.Path() + "/Settings");
    std::filesystem::create_directories(assets_.Path() + "/Data");
    std::filesystem::copy_file(std::string(ZORBLUX_SOURCE_ASSETS) + "/Settings/prefs_keys.json",
                               assets_.Path() + "/Settings/prefs_keys.json");
    WriteFile(assets_.Path() + "/Data/SkinSpecial.json", kCatalogue);
    AppPaths::SetAssetDir(assets_.Path());
    PlayerPrefsX::Reset();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a store
    // that did not open.
    ASSERT_TRUE(PlayerPrefsX::OpenStore(data_.Path()));
  }
  void TearDown() override {
    PlayerPrefsX::Reset();
    AppPaths::SetAssetDir(savedAssets_);
  }

  /// A new run of the game: a fresh world and DataManager on the same store file.
  DataManager& Start() {
    // The old world goes before its store is reset, so a DataManager reference from an earlier
    // Start() dangles from here on.
    world_.reset();
    PlayerPrefsX::Reset();
    EXPECT_TRUE(PlayerPrefsX::OpenStore(data_.Path()));
    world_ = std::make_unique<World>();
    return *world_->CreateGameObject("DataManager")->AddComponent<DataManager>();
  }

  // Counts instead of stopping at the first match, so a skin granted twice shows up as 2. An entry
  // without a name matches nothing.
  int Owned(const DataManager& dm, const std::string& name) {
    int n = 0;
    for (const SkinData& s : dm.playerData.listSkinUnlocked) n += s.Name == name ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order, so both worlds are gone before the directory that
  // holds their store file.
  TempDir data_;
  World storeWorld_;  // owns the store; each run's world starts with it
  TempDir assets_;
  std::string savedAssets_;
  std::unique_ptr<World> world_;
};

TEST_F(DataManagerTest, TheFirstStartStoresAFreshRecordAtOnce) {
  DataManager& dm = Start();
  // Adding the component stores nothing; the record must come from the load that follows.
  ASSERT_FALSE(PlayerPrefsX::HasKey("PlayerData"));
  dm.LoadPlayerData();
  EXPECT_EQ(dm.playerData.Money, 0);
  EXPECT_TRUE(dm.playerData.listSkinUnlocked.empty());
  EXPECT_FALSE(dm.playerData.currentSkin.has_value());
  // Compares the whole text, so the key order and the explicit null for "no current skin" are part
  // of what is checked.
  EXPECT_EQ(PlayerPrefsX::GetString("PlayerData"), R"({"Money":0,"listSkinUnlocked":[],"currentSkin":null})");
}

TEST_F(DataManagerTest, AnUnlockSkinIsOwnedExactlyOnceAcrossRestarts) {
  {
    DataManager& dm = Start();
    // The same skin in a scene-provided group counts once too.
    dm.listCountry.listSkin.push_back(SkinData{std::string("Starter"), std::string("country"), 0, true});
    dm.LoadDataAtStartGame();
    ASSERT_EQ(dm.listSpecial.listSkin.size(), 3u);
    EXPECT_EQ(Owned(dm, "Starter"), 1);
    EXPECT_EQ(Owned(dm, "Lava"), 0);
    // The only place money is added in this test. Each later run must read the same 100 back from
    // the file.
    dm.AddMoney(100);
  }
  for (int run = 0; run < 3; ++run) {
    DataManager& dm = Start();
    dm.LoadDataAtStartGame();
    EXPECT_EQ(Owned(dm, "Starter"), 1);
    EXPECT_EQ(dm.playerData.listSkinUnlocked.size(), 1u);
    EXPECT_EQ(dm.playerData.Money, 100);
    // Saving in each run carries a duplicate grant into the next one, where the count would show
    // it.
    EXPECT_TRUE(dm.SavePlayerData());
  }
}

TEST_F(DataManagerTest, MoneyChangesAreSavedAtOnce) {
  {
    DataManager& dm = Start();
    dm.LoadPlayerData();
    dm.AddMoney(20);
    // 0 + 20 - 30 gives -10, and the second run below must read that same negative value.
    dm.UseMoney(30);  // callers check first; the record itself has no floor
    EXPECT_EQ(dm.playerData.Money, -10);
  }
  DataManager& dm = Start();
  dm.LoadPlayerData();
  EXPECT_EQ(dm.playerData.Money, -10);
  // Leaves room for 47 more, so adding 1000 would overshoot the 32-bit maximum by 953.
  dm.playerData.Money = 2147483600;
  dm.AddMoney(1000);
  EXPECT_EQ(dm.playerData.Money, 2147483647);  // saturates rather than wrapping negative
}

TEST_F(DataManagerTest, AnUnreadableStoredRecordIsReplacedByAFreshOne) {
  // The first case writes through Store(), beneath the protected setter, so the text is valid JSON
  // but fails the integrity check. The second uses the protected setter with cut-off JSON, so it
  // passes that check and fails only when parsed. The expected log text tells the two apart.
  const struct {
    const char* name;
    std::function<void()> damage;
    const char* line;
  } cases[] = {
      {"tampered", [] { PlayerPrefsX::Store().SetString("PlayerData", R"({"Money":99999,"listSkinUnlocked":[],"currentSkin":null})"); },
       "failed its integrity check"},
      {"not a record", [] { PlayerPrefsX::SetString("PlayerData", "{\"Money\":"); }, "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      DataManager& dm = Start();
      dm.LoadPlayerData();
      // Gives the good record a non-zero amount, so the 0 expected later can only come from a
      // fresh record.
      dm.AddMoney(50);
    }
    c.damage();
    DataManager& dm = Start();
    LogCapture log;
    dm.LoadPlayerData();
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(dm.playerData.Money, 0);
    EXPECT_EQ(PlayerPrefsX::GetString("PlayerData"), PlayerData{}.ToJson());
  }
}

// The damaged text is kept before the fresh record replaces it, and a second damage does not
// overwrite the first copy.
TEST_F(DataManagerTest, ADamagedRecordIsKeptAsideBeforeItIsReplaced) {
  const std::string tampered[] = {R"({"Money":1150,"listSkinUnlocked":[],"currentSkin":null})",
                                  R"({"Money":2300,"listSkinUnlocked":[],"currentSkin":null})"};
  // The second round tampers with the fresh record the first round left behind, so its copy has to
  // take the next free number, 2.
  for (int i = 0; i < 2; ++i) {
    PlayerPrefsX::Store().SetString("PlayerData", tampered[i]);
    DataManager& dm = Start();
    LogCapture log;
    dm.LoadPlayerData();
    const std::string key = "PlayerData.damaged-" + std::to_string(i + 1);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("kept as the entry \"" + key + "\" in " + data_.File(PrefsStore::kFileName)))
        << log.Lines().at(0).text;
    EXPECT_EQ(dm.playerData.Money, 0);
  }
  Start();  // the copies outlive the run
  // The copies are read through Store(), as they were planted, and must equal the damaged text
  // exactly.
  EXPECT_EQ(PlayerPrefsX::Store().GetString("PlayerData.damaged-1"), tampered[0]);
  EXPECT_EQ(PlayerPrefsX::Store().GetString("PlayerData.damaged-2"), tampered[1]);
  EXPECT_EQ(PlayerPrefsX::GetString("PlayerData"), PlayerData{}.ToJson());
}

TEST_F(DataManagerTest, AMissingOrBrokenCatalogueLeavesTheShopEmpty) {
  // The three contents are no file at all, JSON with a number where the list belongs, and JSON cut
  // off after its first brace. The cast gives the braced list a single element type, which a bare
  // nullptr would prevent.
  for (const char* content : {static_cast<const char*>(nullptr), "{\"listSkin\":7}", "{"}) {
    std::filesystem::remove(assets_.Path() + "/Data/SkinSpecial.json");
    if (content != nullptr) WriteFile(assets_.Path() + "/Data/SkinSpecial.json", content);
    DataManager& dm = Start();
    dm.LoadPlayerData();
    // Capturing starts after the record is loaded, so the errors counted are those of the
    // catalogue alone.
    LogCapture log;
    dm.LoadListSkin();
    EXPECT_TRUE(dm.listSpecial.listSkin.empty());
    EXPECT_GE(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("Data/SkinSpecial"));
  }
}

TEST_F(DataManagerTest, TheSceneProvidesTheCatalogueGroupsAndPath) {
  DataManager& dm = Start();
  // The keys have to be spelled as ReadFields looks them up, listOrgazination included, since
  // CheckAllUsed is there to report any left unread. Flag has no Type or Price and is still
  // accepted, and an empty object gives an empty group.
  const nlohmann::json fields = nlohmann::json::parse(
      R"({"jsonSkinSpecial":"Data/Other","listCountry":{"listSkin":[{"Name":"Flag","Unlock":true}]},"listOrgazination":{}})");
  FieldReader reader(fields, *dm.gameObject(), *dm.gameObject(), "test");
  dm.ReadFields(reader);
  reader.CheckAllUsed();
  EXPECT_TRUE(reader.Ok()) << reader.Error();
  EXPECT_EQ(dm.jsonSkinSpecial, "Data/Other");
  ASSERT_EQ(dm.listCountry.listSkin.size(), 1u);
  EXPECT_EQ(dm.listCountry.listSkin[0].Name, "Flag");
  EXPECT_TRUE(dm.listOrganization.listSkin.empty());

  // A number in place of the skin list must make the reader fail instead of passing for an empty
  // group.
  const nlohmann::json bad = nlohmann::json::parse(R"({"listCountry":{"listSkin":3}})");
  FieldReader badReader(bad, *dm.gameObject(), *dm.gameObject(), "test");
  dm.ReadFields(badReader);
  EXPECT_FALSE(badReader.Ok());
}

TEST(DataManagerCatalogueTest, TheShippedCatalogueIsAValidSpecialGroup) {
  const std::string text = storage_test::ReadFile(std::string(ZORBLUX_SOURCE_ASSETS) + "/Data/SkinSpecial.json");
  std::string error;
  std::optional<ListSkinData> list = ListSkinData::FromText(text, error);
  ASSERT_TRUE(list.has_value()) << error;
  EXPECT_GE(list->listSkin.size(), 10u);
  std::set<std::string> names;
  // Counts the skins with a price of 0; the shipped list must hold at least one.
  int video = 0;
  for (const SkinData& s : list->listSkin) {
    ASSERT_TRUE(s.Name.has_value());
    EXPECT_TRUE(names.insert(*s.Name).second) << "duplicate " << *s.Name;
    EXPECT_EQ(s.Type, "special");
    EXPECT_GE(s.Price, 0);
    video += s.Price == 0 ? 1 : 0;
  }
  EXPECT_GE(video, 1);
}

}  // namespace
