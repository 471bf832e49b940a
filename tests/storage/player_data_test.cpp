/*
 * Pins down the JSON text of a player record and of the skin catalogue: exact output when writing,
 * tolerance for letter case and unknown members when reading, and refusal of malformed text. A
 * record is built with UnlockSkin and EquipSkin, written with ToJson and read back with FromJson,
 * which reports a refusal through an empty optional and a filled error string. The ownership tests
 * then check that skins are compared by name only.
 */
#include "storage/player_data.h"

#include <gtest/gtest.h>

#include "storage/list_skin_data.h"

namespace {

// The type is fixed to "special", so a test that needs another type or a missing name builds
// SkinData directly.
SkinData Skin(const char* name, int32_t price = 0, bool unlock = false) {
  return SkinData{std::string(name), std::string("special"), price, unlock};
}

TEST(PlayerDataTest, AFreshRecordHasTheExactStoredForm) {
  EXPECT_EQ(PlayerData{}.ToJson(), R"({"Money":0,"listSkinUnlocked":[],"currentSkin":null})");
}

TEST(PlayerDataTest, MembersKeepTheirOrderAndFormAndRoundTrip) {
  PlayerData data;
  data.Money = -10;
  data.UnlockSkin(Skin("Lava", 500));
  // A skin without name or type still takes a place in the list, with both written as null instead
  // of being left out.
  data.UnlockSkin(SkinData{std::nullopt, std::nullopt, 0, true});
  // Covers a quote that must be escaped, a non-ASCII letter that must stay as it is, and the
  // largest int32_t as price.
  data.UnlockSkin(SkinData{std::string("Quote \" ü"), std::string("country"), 2147483647, false});
  data.EquipSkin(Skin("Lava", 500));
  const std::string text = data.ToJson();
  EXPECT_EQ(text,
            R"({"Money":-10,"listSkinUnlocked":[{"Name":"Lava","Type":"special","Price":500,"Unlock":false},)"
            R"({"Name":null,"Type":null,"Price":0,"Unlock":true},)"
            R"({"Name":"Quote \" ü","Type":"country","Price":2147483647,"Unlock":false}],)"
            R"("currentSkin":{"Name":"Lava","Type":"special","Price":500,"Unlock":false}})");
  std::string error;
  std::optional<PlayerData> back = PlayerData::FromJson(text, error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(back->Money, -10);
  EXPECT_EQ(back->listSkinUnlocked, data.listSkinUnlocked);
  EXPECT_EQ(back->currentSkin, data.currentSkin);
  // Comparing the text once more also catches a difference that the == of SkinData might not see.
  EXPECT_EQ(back->ToJson(), text);
}

TEST(PlayerDataTest, ReadingIgnoresLetterCaseAndUnknownMembersAndDefaultsMissingOnes) {
  std::string error;
  // The price 3.0 is accepted as 3 because it has no fraction; 1.5 is refused in the next test.
  std::optional<PlayerData> data = PlayerData::FromJson(
      R"({"money":7,"LISTSKINUNLOCKED":[{"name":"Neon","extra":[1,2]}],"future":{"x":1},"CurrentSkin":{"PRICE":3.0}})",
      error);
  ASSERT_TRUE(data.has_value()) << error;
  EXPECT_EQ(data->Money, 7);
  ASSERT_EQ(data->listSkinUnlocked.size(), 1u);
  // The outer parentheses are needed: the preprocessor would otherwise split the macro argument at
  // the commas inside the braces.
  EXPECT_EQ(data->listSkinUnlocked[0], (SkinData{std::string("Neon"), std::nullopt, 0, false}));
  ASSERT_TRUE(data->currentSkin.has_value());
  EXPECT_EQ(data->currentSkin->Name, std::nullopt);
  EXPECT_EQ(data->currentSkin->Price, 3);
  EXPECT_EQ(PlayerData::FromJson("{}", error)->ToJson(), PlayerData{}.ToJson());
}

TEST(PlayerDataTest, TextThatIsNoRecordIsRefused) {
  // 4294967296 is 2^32, which would turn into 0 if it were cut down to 32 bits, so the range must
  // be checked before narrowing.
  for (const char* bad : {"", "not json", "[]", "5", R"({"Money":"lots"})", R"({"Money":1.5})",
                          R"({"Money":4294967296})", R"({"listSkinUnlocked":{}})", R"({"listSkinUnlocked":[5]})",
                          R"({"currentSkin":5})", R"({"currentSkin":{"Unlock":"yes"}})", R"({"Money":1)"}) {
    std::string error;
    EXPECT_FALSE(PlayerData::FromJson(bad, error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(PlayerDataTest, OwnedAndEquippedSkinsAreMatchedByNameAlone) {
  PlayerData data;
  const SkinData lava = Skin("Lava", 500);
  EXPECT_FALSE(data.HasSkin(lava));
  EXPECT_FALSE(data.IsCurrentSkin(lava));
  data.UnlockSkin(lava);
  EXPECT_TRUE(data.HasSkin(Skin("Lava", 0, true)));  // another entry with the same name
  EXPECT_FALSE(data.HasSkin(Skin("lava")));          // ordinal: letter case counts
  EXPECT_FALSE(data.HasSkin(Skin("Lava ")));
  EXPECT_FALSE(data.IsCurrentSkin(lava));
  // Price 1 differs from the 500 of lava, yet the equipped skin still matches.
  data.EquipSkin(Skin("Lava", 1));
  EXPECT_TRUE(data.IsCurrentSkin(lava));
  EXPECT_FALSE(data.IsCurrentSkin(Skin("Neon")));
  data.EquipSkin(std::nullopt);
  EXPECT_FALSE(data.IsCurrentSkin(lava));
  // Equipping changes only currentSkin; the list keeps its one entry.
  EXPECT_EQ(data.listSkinUnlocked.size(), 1u);
}

TEST(ListSkinDataTest, CatalogueReadsAnyLetterCaseAndSkipsUnknownMembers) {
  std::string error;
  std::optional<ListSkinData> list = ListSkinData::FromText(
      R"({"LISTSKIN":[{"NAME":"Comet","type":"special","price":800,"UNLOCK":true,"atlas":"x"},{}],"version":2})", error);
  ASSERT_TRUE(list.has_value()) << error;
  ASSERT_EQ(list->listSkin.size(), 2u);
  EXPECT_EQ(list->listSkin[0], (SkinData{std::string("Comet"), std::string("special"), 800, true}));
  EXPECT_EQ(list->listSkin[1], SkinData{});
  EXPECT_TRUE(ListSkinData::FromText("{}", error)->listSkin.empty());
  // The last text shows that a price in quotes is not converted to a number.
  for (const char* bad : {"", "[]", R"({"listSkin":5})", R"({"listSkin":[1]})", R"({"listSkin":[{"Price":"9"}]})"})
    EXPECT_FALSE(ListSkinData::FromText(bad, error).has_value()) << bad;
}

}  // namespace
