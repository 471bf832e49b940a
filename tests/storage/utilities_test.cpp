/*
 * Checks the hex form of MD5 digests and the star total, which sums the x of the level records up
 * to "max-level".
 */
#include "storage/utilities.h"

#include <gtest/gtest.h>

#include "storage/player_prefs_x.h"
#include "storage/storage_test_support.h"

namespace {

using storage_test::PrefsTest;

TEST(UtilitiesTest, Md5IsLowercaseHexOfUtf8) {
  EXPECT_EQ(Utilities::Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Utilities::Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

class TotalStarsTest : public PrefsTest {};

TEST_F(TotalStarsTest, SumsTheWholeStarsOfTheLevelsReached) {
  EXPECT_EQ(Utilities::GetTotalStars(), 0);
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 3));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-1", Vec3(3, 10.5f, 0)));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-2", Vec3(1, 40, 0)));
  // 3 + 1: level 3 is reached but has no record yet, so it adds 0.
  EXPECT_EQ(Utilities::GetTotalStars(), 4);
  // Records past "max-level" do not count; fractions are dropped.
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-4", Vec3(3, 5, 0)));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-3", Vec3(2.9f, 5, 0)));
  // 3 + 1 + 2, as 2.9 is cut to 2.
  EXPECT_EQ(Utilities::GetTotalStars(), 6);
}

TEST_F(TotalStarsTest, TamperedEntriesCountForNothing) {
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", 2));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-1", Vec3(3, 10, 0)));
  ASSERT_TRUE(PlayerPrefsX::SetVector3("level-2", Vec3(2, 10, 0)));
  // Writing through Store() skips the check that PlayerPrefsX's setters keep, so level 2's 2 stars
  // drop out.
  PlayerPrefsX::Store().SetString("level-2", "AAAAQEAAAIA/AAAAAA==");
  EXPECT_EQ(Utilities::GetTotalStars(), 3);
  PlayerPrefsX::Store().SetInt("max-level", 72);
  EXPECT_EQ(Utilities::GetTotalStars(), 0);
  // This value is properly written, so its sign alone must give 0.
  ASSERT_TRUE(PlayerPrefsX::SetInt("max-level", -5));
  EXPECT_EQ(Utilities::GetTotalStars(), 0);
}

}  // namespace
