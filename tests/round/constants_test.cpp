// Constants: the win bonus and the deployment settings read from the settings file.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/store/app_paths.h"
#include "platform/base/log.h"
#include "round/constants.h"

namespace {

using nlohmann::json;

TEST(ConstantsTest, GoldBonus) {
  struct Case {
    std::int32_t level, star, oldStar, bonus;
  };
  const Case cases[] = {
      {1, 3, 0, 150}, {1, 1, 0, 50}, {10, 3, 1, 550}, {72, 3, 2, 3600}, {5, 2, 1, 250},
      // Beyond any real level the product wraps as 32-bit integers do, without undefined behaviour.
      {INT32_MAX, 1, 0, static_cast<std::int32_t>(static_cast<std::uint32_t>(INT32_MAX) * 50u)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Constants::GoldBonus(c.level, c.star, c.oldStar), c.bonus) << c.level << " " << c.star << " " << c.oldStar;
  }
}

TEST(ConstantsTest, ReadSettingsKeepsTextAndToleratesOtherKeys) {
  LogCapture log;
  Constants::SettingsMap settings = Constants::ReadSettings(
      json::parse(R"({"DOWNLOAD_URL": "https://a", "CREDITS_URL": "https://b", "retries": 3, "ID_LEADERBOARD": ""})"),
      "test");
  EXPECT_EQ(settings.size(), 3u);
  EXPECT_EQ(settings.at("DOWNLOAD_URL"), "https://a");
  EXPECT_EQ(settings.at("CREDITS_URL"), "https://b");
  EXPECT_EQ(settings.at("ID_LEADERBOARD"), "");
  ASSERT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("\"retries\""));

  log.Clear();
  EXPECT_TRUE(Constants::ReadSettings(json::array({"DOWNLOAD_URL"}), "test").empty());
  EXPECT_EQ(log.ErrorCount(), 1);
}

TEST(ConstantsTest, ShippedSettingsFileHasTheThreeSettings) {
  std::ifstream in(ZORBLUX_SOURCE_ASSETS "/Settings/game_settings.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  LogCapture log;
  Constants::SettingsMap settings = Constants::ReadSettings(json::parse(text.str()), "game_settings");
  EXPECT_EQ(log.ErrorCount(), 0);
  for (const char* key : {"DOWNLOAD_URL", "ADMOB_REWARD_ID", "ID_LEADERBOARD"}) {
    ASSERT_TRUE(settings.count(key)) << key;
    // The download link may be empty: the game has no download page to name.
    if (std::string_view(key) != "DOWNLOAD_URL") {
      EXPECT_FALSE(settings.at(key).empty()) << key;
    }
  }

  // Read through the resources at first use, then fixed.
  AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
  EXPECT_EQ(Constants::DOWNLOAD_URL(), settings.at("DOWNLOAD_URL"));
  EXPECT_EQ(Constants::ADMOB_REWARD_ID(), settings.at("ADMOB_REWARD_ID"));
  EXPECT_EQ(Constants::ID_LEADERBOARD(), settings.at("ID_LEADERBOARD"));
  EXPECT_EQ(Constants::Setting("DOWNLOAD_URL", "x"), settings.at("DOWNLOAD_URL"));
  EXPECT_EQ(Constants::Setting("NO_SUCH_SETTING", "fallback"), "fallback");
  AppPaths::SetAssetDir("");
}

}  // namespace
