/*
 * Checks the protected preferences, in which a save writes the value, a hash under
 * "_encryption_check", the index of the key used under "_used_key", and the name in "Keys List".
 * Reads recompute the hash and fall back when it does not match. The tests save through
 * PlayerPrefsX, then look at or alter the same entries through the raw store or through SQL on the
 * file, and read again. Others make the store or the key table fail and check that the old entries
 * stay whole.
 */
#include "storage/player_prefs_x.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/crypto.h"
#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "platform/base/random.h"
#include "storage/storage_test_support.h"

namespace {

using storage_test::PrefsTest;
using storage_test::Sql;
using storage_test::SqlValue;

// Raw() reaches the entries below the hash check, so a test can see or change what a save left
// there. It asks PlayerPrefsX for the store at each call, so no reference is kept across a
// Restart.
class PlayerPrefsXTest : public PrefsTest {
 protected:
  PrefsStore& Raw() { return PlayerPrefsX::Store(); }
};

// The key list of an empty store holds one empty string, which is what splitting an empty text at
// the bars gives. Callers of GetAllKeys must expect that first element.
TEST_F(PlayerPrefsXTest, AnEmptyStoreGivesEveryDefault) {
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 0);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), 1);
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-5", Vec3(0, 9999, 0)), Vec3(0, 9999, 0));
  EXPECT_EQ(PlayerPrefsX::GetVector2("level-5", Vec2(0, 9999)), Vec2(0, 9999));
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-5"), Vec3());
  EXPECT_FALSE(PlayerPrefsX::HasKey("PlayerData"));
  EXPECT_TRUE(PlayerPrefsX::GetBool("Music", true));
  EXPECT_EQ(PlayerPrefsX::GetString("PlayerData", "none"), "none");
  EXPECT_TRUE(PlayerPrefsX::GetFloatArray("level-5").empty());
  EXPECT_EQ(PlayerPrefsX::GetAllKeys(), std::vector<std::string>{""});
}

TEST_F(PlayerPrefsXTest, TypedValuesRoundTripAcrossARestart) {
  EXPECT_TRUE(PlayerPrefsX::SetInt("max-level", 12));
  EXPECT_TRUE(PlayerPrefsX::SetInt("negative", std::numeric_limits<int32_t>::min()));
  EXPECT_TRUE(PlayerPrefsX::SetBool("Music", false));
  EXPECT_TRUE(PlayerPrefsX::SetString("PlayerData", "{\"Money\":0}"));
  EXPECT_TRUE(PlayerPrefsX::SetString("unicode", "bällchen ✓"));
  // These are the values a detour through decimal text or a plain comparison could lose: negative
  // zero, infinity, the largest float and the smallest denormal.
  const float floats[] = {1.5f, -0.0f, std::numeric_limits<float>::infinity(), 3.4028235e38f, 1e-45f};
  EXPECT_TRUE(PlayerPrefsX::SetFloatArray("floats", floats));
  // Closing and reopening makes the reads below come from the file and not from anything held in
  // memory.
  Restart();
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 12);
  EXPECT_EQ(PlayerPrefsX::GetInt("negative"), std::numeric_limits<int32_t>::min());
  EXPECT_FALSE(PlayerPrefsX::GetBool("Music", true));
  EXPECT_EQ(PlayerPrefsX::GetString("PlayerData"), "{\"Money\":0}");
  EXPECT_EQ(PlayerPrefsX::GetString("unicode"), "bällchen ✓");
  const std::vector<float> back = PlayerPrefsX::GetFloatArray("floats");
  ASSERT_EQ(back.size(), std::size(floats));
  // Bits are compared because -0.0f == 0.0f is true, so EXPECT_EQ on the floats would miss a lost
  // sign.
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(std::bit_cast<uint32_t>(back[i]), std::bit_cast<uint32_t>(floats[i]));
}

TEST_F(PlayerPrefsXTest, TheHashIsMd5OfTagKeysAndValueText) {
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", -7));
  // The index is drawn anew at each save, so the test can only check its range, 0 to 10 for eleven
  // keys, and must read it back to recompute the hash.
  const int index = Raw().GetInt("max-level_used_key");
  EXPECT_GE(index, 0);
  EXPECT_LE(index, 10);
  const std::string stored = Raw().GetString("max-level_encryption_check");
  EXPECT_EQ(stored, PlayerPrefsX::Hash("int", "-7", index));
  EXPECT_EQ(stored.size(), 32u);
  EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The hashed text, built from the shipped settings file.
  const auto doc = nlohmann::json::parse(storage_test::ReadFile(std::string(ZORBLUX_SOURCE_ASSETS) + "/Settings/prefs_keys.json"));
  // For the value -7 the text is "int_", the private key, "_", the key at the drawn index and
  // "_-7". A change in the order or the separators would make the entries of existing stores fail
  // their check.
  const std::string text = "int_" + doc["privateKey"].get<std::string>() + "_" +
                           doc["keys"][index].get<std::string>() + "_-7";
  EXPECT_EQ(stored, Crypto::Md5Hex(text));
  // The value itself is stored in plain form; the hash only shows whether it was changed.
  EXPECT_EQ(Raw().GetInt("max-level"), -7);
}

// With eleven equally likely keys, the chance that 300 saves miss a given one is (10/11)^300,
// about 4 in 10^13, so a failure here points to the draw and not to bad luck.
TEST_F(PlayerPrefsXTest, EveryKeyTableEntryIsUsedAndChecks) {
  std::vector<bool> seen(11, false);
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(PlayerPrefsX::SetInt("spin", i));
    seen[Raw().GetInt("spin_used_key")] = true;
    // The default -1 is outside the saved range 0 to 299, so a failed check cannot look like a
    // success.
    ASSERT_EQ(PlayerPrefsX::GetInt("spin", -1), i);
  }
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "key " << i << " never drawn";
}

// Saving draws a key index, and that draw must not come from the seeded generator of the game.
// With the same seed, the first number after two saves must equal the first number without them.
TEST_F(PlayerPrefsXTest, SavingLeavesTheGamesRandomSequenceAlone) {
  Random::Seed(77);
  const int first = Random::Range(0, 1000000);
  Random::Seed(77);
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 1));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-1", Vec3(1, 2, 0)));
  EXPECT_EQ(Random::Range(0, 1000000), first);
}

TEST_F(PlayerPrefsXTest, TheKeyListStartsWithABarAndHoldsEachKeyOnce) {
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 1));
  EXPECT_EQ(Raw().GetString("Keys List"), "|max-level");
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 2));
  // The second save of a key changes its value but adds no second name to the list.
  EXPECT_EQ(Raw().GetString("Keys List"), "|max-level");
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-1", Vec3(3, 10, 0)));
  ASSERT_TRUE(PlayerPrefsX::SetBool("Music", true));
  EXPECT_EQ(Raw().GetString("Keys List"), "|max-level|level-1|Music");
  // The leading bar yields the empty first element, followed by the keys in the order of their
  // first save.
  EXPECT_EQ(PlayerPrefsX::GetAllKeys(), (std::vector<std::string>{"", "max-level", "level-1", "Music"}));

  // Deleting has to remove four things: the value, the hash, the key index and the name in the
  // list. After that the key reads like one that was never saved.
  EXPECT_TRUE(PlayerPrefsX::DeleteKey("level-1"));
  EXPECT_EQ(Raw().GetString("Keys List"), "|max-level|Music");
  EXPECT_FALSE(Raw().HasKey("level-1"));
  EXPECT_FALSE(Raw().HasKey("level-1_encryption_check"));
  EXPECT_FALSE(Raw().HasKey("level-1_used_key"));
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-1", Vec3(0, 9999, 0)), Vec3(0, 9999, 0));
}

// Hand edits made outside the game: each one must read as the caller's default.
TEST_F(PlayerPrefsXTest, HandEditedEntriesReadAsTheDefault) {
  // Each edit gets the raw store, so it changes one part of the entry and leaves the others as the
  // save wrote them.
  struct Case {
    const char* name;
    std::function<void(PrefsStore&)> edit;
  };
  const Case cases[] = {
      {"value changed", [](PrefsStore& s) { s.SetInt("max-level", 72); }},
      {"hash deleted", [](PrefsStore& s) { s.DeleteKey("max-level_encryption_check"); }},
      {"hash emptied", [](PrefsStore& s) { s.SetString("max-level_encryption_check", ""); }},
      {"hash upper-cased",
       [](PrefsStore& s) {
         // The hash is compared with letter case, so the same digits in capitals count as a
         // mismatch.
         std::string h = s.GetString("max-level_encryption_check");
         for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         s.SetString("max-level_encryption_check", h);
       }},
      {"key index moved", [](PrefsStore& s) { s.SetInt("max-level_used_key", (s.GetInt("max-level_used_key") + 1) % 11); }},
      {"key index out of range", [](PrefsStore& s) { s.SetInt("max-level_used_key", 11); }},
      {"key index negative", [](PrefsStore& s) { s.SetInt("max-level_used_key", -1); }},
      {"value turned to text", [](PrefsStore& s) { s.SetString("max-level", "5"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new save before each case undoes the edit of the one before, and the read after it shows
    // that the entry was valid until the edit.
    ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 5));
    ASSERT_EQ(PlayerPrefsX::GetInt("max-level"), 5);
    c.edit(Raw());
    // The capture starts after the edit, so it counts only lines logged by the read.
    LogCapture log;
    EXPECT_EQ(PlayerPrefsX::GetInt("max-level", -1), -1);
    EXPECT_EQ(log.Lines().size(), 0u);  // a failed check on a plain value is silent
    // The next write replaces the tampered entry.
    ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 6));
    // This also holds after the case that turned the value to text: an integer save replaces an
    // entry of another type.
    EXPECT_EQ(PlayerPrefsX::GetInt("max-level", -1), 6);
  }
}

TEST_F(PlayerPrefsXTest, BooleansHashTrueAndFalseTexts) {
  ASSERT_TRUE(PlayerPrefsX::SetBool("Music", true));
  EXPECT_EQ(Raw().GetInt("Music"), 1);
  // A bool is stored as the integer 1 or 0 but hashed as "True" or "False" under the tag "bool".
  // The index has to be fetched again after each save, as the second half of the test does.
  const int i = Raw().GetInt("Music_used_key");
  EXPECT_EQ(Raw().GetString("Music_encryption_check"), PlayerPrefsX::Hash("bool", "True", i));
  EXPECT_TRUE(PlayerPrefsX::GetBool("Music", false));

  ASSERT_TRUE(PlayerPrefsX::SetBool("Music", false));
  EXPECT_EQ(Raw().GetInt("Music"), 0);
  EXPECT_EQ(Raw().GetString("Music_encryption_check"), PlayerPrefsX::Hash("bool", "False", Raw().GetInt("Music_used_key")));
  EXPECT_FALSE(PlayerPrefsX::GetBool("Music", true));

  // A hand-edited 2 in place of a protected 1 is checked as "False" and fails: the default.
  ASSERT_TRUE(PlayerPrefsX::SetBool("Music", true));
  Raw().SetInt("Music", 2);
  // Reading with both defaults shows that the answer follows the default, and so that the check
  // failed; one read alone could not tell this from a stored value.
  EXPECT_TRUE(PlayerPrefsX::GetBool("Music", true));
  EXPECT_FALSE(PlayerPrefsX::GetBool("Music", false));
  // Any stored integer other than 1 whose hash was made for "False" reads as false.
  ASSERT_TRUE(PlayerPrefsX::SetBool("Music", false));
  Raw().SetInt("Music", 5);
  EXPECT_FALSE(PlayerPrefsX::GetBool("Music", true));
}

TEST_F(PlayerPrefsXTest, Vector3UsesTheDocumentedByteLayout) {
  // A vector is saved as a float array in a text entry and hashed under the tag "string". That is
  // why GetString can read the same entry, and why GetVector2 can take x and y from it.
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-3", Vec3(2, 12.5f, 0)));
  EXPECT_EQ(Raw().GetString("level-3"), "AAAAAEAAAEhBAAAAAA==");
  EXPECT_EQ(Raw().GetString("level-3_encryption_check"),
            PlayerPrefsX::Hash("string", "AAAAAEAAAEhBAAAAAA==", Raw().GetInt("level-3_used_key")));
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-3"), Vec3(2, 12.5f, 0));
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-3", Vec3(0, 9999, 0)), Vec3(2, 12.5f, 0));
  EXPECT_EQ(PlayerPrefsX::GetVector2("level-3", Vec2(0, 9999)), Vec2(2, 12.5f));
  EXPECT_EQ(PlayerPrefsX::GetString("level-3"), "AAAAAEAAAEhBAAAAAA==");
  // Reads the file through a separate connection, which shows that the save was committed and that
  // the text is stored unchanged.
  EXPECT_EQ(SqlValue(StoreFile(), "SELECT text_value FROM prefs WHERE key='level-3'"), "AAAAAEAAAEhBAAAAAA==");
}

TEST_F(PlayerPrefsXTest, ATamperedLevelRecordReadsAsZeroAndIsLogged) {
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-4", Vec3(3, 8.25f, 0)));
  // Three stars in 1 second, written by hand: (3, 1, 0) is AAAAQEAAAIA/AAAAAA==.
  ASSERT_TRUE(Sql(StoreFile(), "UPDATE prefs SET text_value='AAAAQEAAAIA/AAAAAA==' WHERE key='level-4'"));
  LogCapture log;
  // A vector whose check fails does not read like an integer. The integer gives the caller's
  // default, while the vector gives zeros and a log line; the default (0, 9999, 0) is for a key
  // that does not exist.
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-4", Vec3(0, 9999, 0)), Vec3(0, 0, 0));
  EXPECT_EQ(log.Count("Corrupt preference file for level-4"), 1);
  EXPECT_EQ(PlayerPrefsX::GetVector2("level-4", Vec2(0, 9999)), Vec2(0, 0));
  EXPECT_TRUE(PlayerPrefsX::GetFloatArray("level-4").empty());
}

// Array texts that pass their check but do not hold a float array of the right shape.
TEST_F(PlayerPrefsXTest, DamagedArrayTextsReadAsEmptyWithTheirLogLine) {
  // A null line means that the text is valid and nothing may be logged.
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"", "Corrupt preference file for arr"},
      {"AA==", nullptr},                                     // only the tag byte: an empty array
      {"AAAAAA==", "Corrupt preference file for arr"},      // tag + 3 bytes
      {"not base64!", "Corrupt preference file for arr"},
      {"BQAAAEAAAEhBAAAAAA==", "arr is not a Float array"},  // tag 5 (Vector3)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // SetString writes a matching hash, so the check passes and only the decoding of the array can
    // refuse the text.
    ASSERT_TRUE(PlayerPrefsX::SetString("arr", c.text));
    LogCapture log;
    EXPECT_TRUE(PlayerPrefsX::GetFloatArray("arr").empty());
    EXPECT_EQ(PlayerPrefsX::GetVector3("arr", Vec3(1, 2, 3)), Vec3());
    // Two lines are expected because GetFloatArray and GetVector3 each decode the entry and log
    // once.
    if (c.line != nullptr) EXPECT_EQ(log.Count(c.line), 2);
    else EXPECT_EQ(log.Lines().size(), 0u);
  }
}

// A vector needs at least as many floats as it has components. Two floats fill a Vec2 with (4, 5)
// but are too few for a Vec3, which becomes zero and not the default of sevens.
TEST_F(PlayerPrefsXTest, ShortArraysGiveZeroVectors) {
  const float one[] = {4.0f};
  const float two[] = {4.0f, 5.0f};
  ASSERT_TRUE(PlayerPrefsX::SetFloatArray("one", one));
  ASSERT_TRUE(PlayerPrefsX::SetFloatArray("two", two));
  EXPECT_EQ(PlayerPrefsX::GetVector2("one", Vec2(7, 7)), Vec2());
  EXPECT_EQ(PlayerPrefsX::GetVector2("two", Vec2(7, 7)), Vec2(4, 5));
  EXPECT_EQ(PlayerPrefsX::GetVector3("two", Vec3(7, 7, 7)), Vec3());
}

TEST_F(PlayerPrefsXTest, AnEmptyArrayIsRefusedAndNothingIsWritten) {
  LogCapture log;
  // The refusal comes before any write, so the fresh store does not even get a key list.
  EXPECT_FALSE(PlayerPrefsX::SetFloatArray("level-9", std::span<const float>()));
  EXPECT_EQ(log.Count("The Float array cannot have 0 entries when setting level-9"), 1);
  EXPECT_FALSE(Raw().HasKey("level-9"));
  EXPECT_FALSE(Raw().HasKey("level-9_encryption_check"));
  EXPECT_FALSE(Raw().HasKey("Keys List"));
}

TEST_F(PlayerPrefsXTest, AStoreFailureMakesTheSetterFalseAndKeepsTheOldEntryWhole) {
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 5));
  const std::string keys = Raw().GetString("Keys List");
  // The hash write of the next save is refused, after the value itself was written.
  ASSERT_TRUE(Sql(StoreFile(), "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'max-level_encryption_check' "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  // The value 6 is written first and the trigger then aborts the hash write, so the value must be
  // rolled back. Otherwise 6 would stand beside the hash made for 5, and the entry would fail its
  // check.
  EXPECT_FALSE(PlayerPrefsX::SetInt("max-level", 6));
  // The rollback must also hold when the new value has another type than the stored one.
  EXPECT_FALSE(PlayerPrefsX::SetVector3("max-level", Vec3(1, 2, 3)));
  EXPECT_EQ(Raw().GetInt("max-level"), 5);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level", -1), 5);
  EXPECT_EQ(Raw().GetString("Keys List"), keys);
  // A new key whose save fails does not enter the index either.
  ASSERT_TRUE(Sql(StoreFile(), "CREATE TRIGGER refuse2 BEFORE INSERT ON prefs WHEN NEW.key = 'Keys List' "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  // PlayerData is new, so its save has to extend the key list. When that write is refused, the
  // value must vanish as well, or the store would hold a key that the list does not name.
  EXPECT_FALSE(PlayerPrefsX::SetString("PlayerData", "{}"));
  EXPECT_FALSE(Raw().HasKey("PlayerData"));
}

TEST_F(PlayerPrefsXTest, WithoutTheKeyTableNothingIsSavedAndStoredValuesAreKept) {
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 8));
  // A scratch asset directory lets each case put its own key table in place without touching the
  // shipped one.
  storage_test::TempDir assets;
  std::filesystem::create_directories(assets.Path() + "/Settings");
  const struct {
    const char* name;
    const char* content;  // nullptr: no file
  } cases[] = {
      {"missing", nullptr},
      {"not JSON", "{"},
      {"short key", R"({"privateKey":"abc","keys":["aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa"]})"},
      {"ten keys", R"({"privateKey":"abcdefghij0123456789","keys":["aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa","aaaaaaaaaaaaaaaaaaaa"]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the table of the case before; without this the order of the cases would matter.
    std::filesystem::remove(assets.Path() + "/Settings/prefs_keys.json");
    if (c.content != nullptr) storage_test::WriteFile(assets.Path() + "/Settings/prefs_keys.json", c.content);
    // The directory is set before the restart, so that the reopened preferences meet the table of
    // this case.
    AppPaths::SetAssetDir(assets.Path());
    Restart();
    LogCapture log;
    // The stored 8 cannot be checked without a valid table, so it reads as the default although it
    // is still there.
    EXPECT_EQ(PlayerPrefsX::GetInt("max-level", -1), -1);
    EXPECT_FALSE(PlayerPrefsX::SetInt("max-level", 1));
    EXPECT_FALSE(PlayerPrefsX::SetString("PlayerData", "{}"));
    EXPECT_GE(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("Settings/prefs_keys"));
    // The refused save of 1 must not have reached the entry.
    EXPECT_EQ(Raw().GetInt("max-level"), 8);
  }
  AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
  Restart();
  // With the shipped table back in place the old hash matches again, so a spell without the table
  // loses no progress.
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level", -1), 8);
}

TEST_F(PlayerPrefsXTest, OpenStoreSwitchesFilesAndResetReopensTheDataDirectory) {
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 3));
  storage_test::TempDir other;
  ASSERT_TRUE(PlayerPrefsX::OpenStore(other.Path()));
  EXPECT_FALSE(PlayerPrefsX::HasKey("max-level"));
  // The 4 saved next goes to the store in memory, so the file in dir_ must still give 3 once it is
  // opened again.
  PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
  EXPECT_TRUE(PlayerPrefsX::SetInt("max-level", 4));
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 4);
  ASSERT_TRUE(PlayerPrefsX::OpenStore(dir_.Path()));
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 3);
}

}  // namespace
