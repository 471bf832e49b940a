// Result sharing: the message, its escaping and the link the share button opens.
#include <gtest/gtest.h>

#include <string>

#include "menu_screen_support.h"
#include "menus/btn_social.h"
#include "platform/ui/button.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "sim_runner.h"

namespace {

// Most message tests pass these two addresses in themselves, so the expected strings stay the same
// whatever the game's settings hold.
constexpr const char* kCompose = "https://twitter.com/intent/tweet";
constexpr const char* kDownload = "https://zorblux.example.com/download";

// Checks the message first, then the link built from it: the compose address, "?text=" and the
// escaped message.
TEST(BtnSocialTest, LinksOfResults) {
  struct Case {
    // One star or more is a win; 0 and below, as in the -1 case, give the text of a loss.
    int star;
    // The shared time lies above the measured one by at most about a hundredth: 12.341 reads 12.35
    // and 125.5 reads 125.51.
    float time;
    int level;
    const char* message;
    // Null where the escaped form is not spelled out; the link is then compared with EscapeURL's
    // result alone.
    const char* escaped;
  };
  const Case cases[] = {
      {3, 12.341f, 5,
       "I got 3 star(s) with only 12.35s to pass level 5 in #Zorblux. Download and beat me "
       "https://zorblux.example.com/download",
       "I+got+3+star(s)+with+only+12.35s+to+pass+level+5+in+%23Zorblux.+Download+and+beat+me+"
       "https%3a%2f%2fzorblux.example.com%2fdownload"},
      // An exact time is never shared shorter than it was: 7.000 s reads 7.01.
      {1, 7.0f, 72, "I got 1 star(s) with only 7.01s to pass level 72 in #Zorblux. Download and beat me "
                    "https://zorblux.example.com/download",
       "I+got+1+star(s)+with+only+7.01s+to+pass+level+72+in+%23Zorblux.+Download+and+beat+me+"
       "https%3a%2f%2fzorblux.example.com%2fdownload"},
      {2, 0.0f, 1, "I got 2 star(s) with only 0.01s to pass level 1 in #Zorblux. Download and beat me "
                   "https://zorblux.example.com/download",
       nullptr},
      {3, 125.5f, 10, "I got 3 star(s) with only 125.51s to pass level 10 in #Zorblux. Download and beat me "
                      "https://zorblux.example.com/download",
       nullptr},
      // A loss names only the level; the time plays no part.
      {0, 12.341f, 12,
       "I can't beat level 12 in #Zorblux. Anyone know how to beat this? https://zorblux.example.com/download",
       "I+can%27t+beat+level+12+in+%23Zorblux.+Anyone+know+how+to+beat+this%3f+"
       "https%3a%2f%2fzorblux.example.com%2fdownload"},
      {-1, 3.0f, 7, "I can't beat level 7 in #Zorblux. Anyone know how to beat this? https://zorblux.example.com/download",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(BtnSocial::ShareMessage(c.star, c.time, c.level, kDownload), c.message);
    const std::string link = BtnSocial::ShareLink(c.star, c.time, c.level, kCompose, kDownload);
    EXPECT_EQ(link, std::string(kCompose) + "?text=" + BtnSocial::EscapeURL(c.message));
    if (c.escaped != nullptr) {
      // The line above relies on EscapeURL itself, so an escaping mistake would appear on both
      // sides and go unnoticed. The literal text catches it.
      EXPECT_EQ(link, std::string(kCompose) + "?text=" + c.escaped);
    }
  }
}

// An empty download link changes the ending: a win closes with "Can you beat me?" in place of the
// invitation to download, and a loss stops after its question, with no trailing space.
TEST(BtnSocialTest, WithoutADownloadLinkTheTextsEndCleanly) {
  const struct {
    int star;
    const char* message;
  } cases[] = {
      {3, "I got 3 star(s) with only 12.35s to pass level 5 in #Zorblux. Can you beat me?"},
      {0, "I can't beat level 5 in #Zorblux. Anyone know how to beat this?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BtnSocial::ShareMessage(c.star, 12.341f, 5, ""), c.message);
    EXPECT_EQ(BtnSocial::ShareLink(c.star, 12.341f, 5, kCompose, ""),
              std::string(kCompose) + "?text=" + BtnSocial::EscapeURL(c.message));
  }
}

// Unreserved characters pass unchanged, a space becomes "+", and other bytes become "%" with two
// lowercase hex digits. A real plus sign must turn into %2b, or it would read back as a space.
TEST(BtnSocialTest, EscapesEveryReservedByte) {
  struct Case {
    // A std::string rather than a C string, because one case is a single zero byte, which would
    // otherwise end the text before it began.
    std::string text;
    const char* escaped;
  };
  const Case cases[] = {
      {"AZaz09()*-._~", "AZaz09()*-._~"},
      {"a b  c", "a+b++c"},
      {"!#$%&'+,/:;=?", "%21%23%24%25%26%27%2b%2c%2f%3a%3b%3d%3f"},
      {"[\\]^{|}<>\"`@", "%5b%5c%5d%5e%7b%7c%7d%3c%3e%22%60%40"},
      {"\n\t\x7f", "%0a%09%7f"},
      {std::string("\0", 1), "%00"},
      {"caf\xc3\xa9 \xe2\x98\x85", "caf%c3%a9+%e2%98%85"},  // UTF-8 bytes one by one
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BtnSocial::EscapeURL(c.text), c.escaped) << c.text;
}

// The value is first taken to seven significant digits, then rounded to two decimals. 0.005f is
// stored slightly below 0.005 and would round down to 0.00 directly; seven digits restore 0.005,
// which rounds up to 0.01. The tie 1.125 gives 1.13, where rounding half to even would give 1.12.
TEST(BtnSocialTest, TwoDecimalsRoundLikeTheSharePattern) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {12.35f, "12.35"},   {7.009f, "7.01"},    {0.0f, "0.00"},       {0.004f, "0.00"},
      {0.005f, "0.01"},    {1.125f, "1.13"},     // a tie rounds away from zero
      {0.345f, "0.35"},    {2.675f, "2.68"},     // seven significant digits first: 0.3449999988 is 0.3450000
      {9.995f, "10.00"},   {99.999f, "100.00"},  {123456.7f, "123456.70"}, {1e10f, "10000000000.00"},
      {1e-7f, "0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(BtnSocial::FormatTwoDecimals(c.value), c.text) << c.value;
}

TEST(BtnSocialTest, SettingsSupplyTheAddressAndTheDownloadLink) {
  // Unlike the tests above, this one reads the game's real settings.
  const std::string compose = Constants::Setting(BtnSocial::kComposeUrlSetting);
  ASSERT_FALSE(compose.empty());
  EXPECT_NE(compose.find("/intent/tweet"), std::string::npos);
  // The three-argument form must take its compose address and download link from the settings, so
  // both calls have to agree.
  EXPECT_EQ(BtnSocial::ShareLink(3, 12.341f, 5),
            BtnSocial::ShareLink(3, 12.341f, 5, compose, Constants::DOWNLOAD_URL()));
  // The game has no download page yet: the link is absent rather than a placeholder.
  const std::string& download = Constants::DOWNLOAD_URL();
  // Passes with an empty link as well as with a real https one, so adding a download page later
  // doesn't break the test.
  EXPECT_TRUE(download.empty() || download.rfind("https://", 0) == 0) << download;
  EXPECT_EQ(download.find("example."), std::string::npos) << download;
}

TEST(BtnSocialTest, OnlyTheTwitterButtonSharesTheCurrentResult) {
  World world;
  menu_test::OpenedLinks links;
  // The button takes no arguments: it reads the result from this shared current value at the
  // moment of the tap.
  GameValue::Current().GameStar = 3;
  GameValue::Current().GameTime = 12.341f;
  GameValue::Current().LevelOrder = 5;
  // The name must match exactly, case included: "Twitter" opens nothing, and neither does an empty
  // name.
  for (const char* function : {"twitter", "facebook", "", "Twitter"}) {
    GameObject* node = world.CreateGameObject(function);
    auto* button = node->AddComponent<Button>();
    node->AddComponent<BtnSocial>()->function = function;
    world.RunFrame(1.0 / 60);
    button->onClick.Invoke();
  }
  // Four buttons were tapped and one link was opened.
  ASSERT_EQ(links.urls.size(), 1u);
  EXPECT_EQ(links.urls[0], BtnSocial::ShareLink(3, 12.341f, 5));

  // Each tap composes afresh from the values of that moment.
  GameValue::Current().GameStar = 0;
  // The time is still 12.341 here, but with no stars the message leaves it out.
  GameValue::Current().LevelOrder = 12;
  world.Find("twitter")->GetComponent<Button>()->onClick.Invoke();
  ASSERT_EQ(links.urls.size(), 2u);
  EXPECT_NE(links.urls[1].find("I+can%27t+beat+level+12"), std::string::npos) << links.urls[1];

  // A pack's level and a level file are named as such: "level 12" alone would be the game's own.
  struct Named {
    LevelSource source;
    const char* shown;
  };
  // A pack is shown by its title, not its id, and a file by its last path component, so the
  // player's folders don't end up in a shared message.
  LevelSource pack;
  pack.pack = "crystal-caves";
  pack.title = "Crystal Caves";
  LevelSource file;
  file.file = "/work/levels/level12.json";
  for (const Named& n : {Named{pack, "I+can%27t+beat+level+12+(Crystal+Caves)+in"},
                         Named{file, "I+can%27t+beat+level+12+(level12.json)+in"}}) {
    // Stars and level number stay as set above, so only the name in brackets differs between the
    // two taps.
    GameValue::Current().Source = n.source;
    world.Find("twitter")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_NE(links.urls.back().find(n.shown), std::string::npos) << links.urls.back();
  }
  // The current value outlives this test's world, so it is put back to empty for whichever test
  // runs next.
  GameValue::Current().Source = LevelSource{};
  GameValue::Current().GameStar = 0;
  GameValue::Current().GameTime = 0.0f;
  GameValue::Current().LevelOrder = 0;
}

// The command must print exactly what the button would open, followed by a newline, so both are
// compared with the same ShareLink call.
TEST(BtnSocialTest, SimSharePrintsTheLinkItWouldOpen) {
  const std::string win = BtnSocial::ShareLink(3, 12.341f, 5) + "\n";
  SimResult r = RunSim("share --stars 3 --time 12.341 --level 5", false);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, win);

  r = RunSim("share --stars 0 --time 4.5 --level 12", false);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, BtnSocial::ShareLink(0, 4.5f, 12) + "\n");
  // The escaped question mark belongs to the loss text itself and is there with or without a
  // download link.
  EXPECT_NE(r.out.find("%3f"), std::string::npos);

  // In turn: stars missing, stars not a number, a time that C's number parsing would accept as
  // "nan", and the level missing. Each ends with status 2 and the usage text.
  for (const char* bad : {"share --time 1 --level 1", "share --stars x --time 1 --level 1",
                          "share --stars 1 --time nan --level 1", "share --stars 1 --time 1"}) {
    SimResult refused = RunSim(bad);
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_NE(refused.out.find("Usage"), std::string::npos) << bad;
  }
}

}  // namespace
