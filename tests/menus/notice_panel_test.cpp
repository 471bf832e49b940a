// The third-party notice of the credits: its lines, the shipped file's contents and fit, and the
// panel that shows it (open, scroll, close, a missing file); the metainfo's links.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menu_screen_support.h"
#include "menus/notice_panel.h"
#include "menus/notice_text.h"
#include "platform/base/log.h"
#include "platform/render/text_cache.h"
#include "platform/store/app_paths.h"
#include "platform/ui/text.h"

namespace {

using Kind = NoticeLine::Kind;

std::string ShippedNotice() {
  std::ifstream in(std::string(ZORBLUX_SOURCE_ASSETS) + "/" + std::string(kNoticePath));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

TEST(NoticeTextTest, MarkdownBecomesLinesNoLongerThanTheWidth) {
  struct Case {
    const char* markdown;
    std::size_t width;
    std::vector<NoticeLine> lines;
  };
  const Case cases[] = {
      {"# Title\n\nOne two three four", 9,
       {{Kind::Heading, "Title"}, {Kind::Gap, ""}, {Kind::Text, "One two"}, {Kind::Text, "three"}, {Kind::Text, "four"}}},
      // Bullets; a wrapped item goes on under its text. Runs of blank lines are one gap, none at the ends.
      {"\n\n- alpha beta gamma\n\n\n\n- delta\n\n", 12,
       {{Kind::Text, "\xe2\x80\xa2 alpha beta"}, {Kind::Text, "  gamma"}, {Kind::Gap, ""}, {Kind::Text, "\xe2\x80\xa2 delta"}}},
      // A word longer than the width stands alone; UTF-8 counts by character; CRLF and extra spaces go.
      {"a verylongword b\r\n## caf\xc3\xa9 na\xc3\xafve  x", 12,
       {{Kind::Text, "a"}, {Kind::Text, "verylongword"}, {Kind::Text, "b"}, {Kind::Heading, "caf\xc3\xa9 na\xc3\xafve x"}}},
      // Capitals are wider: fewer of them to a line.
      {"abcd efgh ABCD EFGH", 9, {{Kind::Text, "abcd efgh"}, {Kind::Text, "ABCD"}, {Kind::Text, "EFGH"}}},
      {"", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    const std::vector<NoticeLine> lines = NoticeLines(c.markdown, c.width);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].kind, c.lines[i].kind) << i;
      EXPECT_EQ(lines[i].text, c.lines[i].text) << i;
    }
  }
}

TEST(NoticeTextTest, ShippedNoticeNamesWhatTheGameLinksAndEveryFontItMayUse) {
  const std::string notice = Lower(ShippedNotice());
  ASSERT_FALSE(notice.empty());
  for (const char* name : {"sdl2 ", "sdl2_image", "sdl2_ttf", "sdl2_mixer", "box2d", "nlohmann-json", "sqlite",
                           "openssl", "freetype", "harfbuzz", "zlib licence", "mit licence", "apache license 2.0",
                           "public domain", "open font license"})
    EXPECT_NE(notice.find(name), std::string::npos) << name;
  // Each font the text may be drawn with, by the folder it is found in (comfortaa, dejavu, noto...).
  for (const std::string& file : TextCache::FontCandidates()) {
    std::string folder = std::filesystem::path(file).parent_path().filename().string();
    if (folder == "liberation2") folder = "liberation";
    EXPECT_NE(notice.find(folder), std::string::npos) << file;
  }
}

TEST(NoticeTextTest, ShippedNoticeLinesFitThePanelInTheGamesFont) {
  const std::string fontFile = TextCache::FindFontFile();
  if (fontFile.empty()) GTEST_SKIP() << "no font installed";
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), NoticePanel::kFontSize);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  // The text area is 800 canvas units wide; a little room is kept for hinting at other sizes.
  const int room = 760;
  int widest = 0;
  for (const NoticeLine& line : NoticeLines(ShippedNotice(), NoticePanel::kLineWidth)) {
    int w = 0;
    ASSERT_EQ(TTF_SizeUTF8(font, line.text.c_str(), &w, nullptr), 0);
    widest = std::max(widest, w);
    EXPECT_LE(w, room) << line.text;
    // No box for a missing glyph.
    for (std::size_t i = 0; i < line.text.size();) {
      const auto c = static_cast<unsigned char>(line.text[i]);
      Uint32 code = c;
      std::size_t n = 1;
      if (c >= 0xF0) { code = c & 0x07; n = 4; } else if (c >= 0xE0) { code = c & 0x0F; n = 3; } else if (c >= 0xC0) { code = c & 0x1F; n = 2; }
      for (std::size_t k = 1; k < n && i + k < line.text.size(); ++k) code = (code << 6) | (line.text[i + k] & 0x3F);
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, code)) << "U+" << std::hex << code << " in " << line.text;
      i += n;
    }
  }
  EXPECT_GT(widest, room / 2) << "lines far shorter than the panel: the width is wasted";
  TTF_CloseFont(font);
  TTF_Quit();
}

TEST(NoticeTextTest, TheSoftwareCentresEntryLinksNoPlaceholderHost) {
  // appstreamcli checks the file's form (CTest metainfo_validates); a made-up host passes it.
  std::ifstream in(std::string(ZORBLUX_SOURCE_ASSETS) + "/../packaging/io.github.zorblux.Zorblux.metainfo.xml");
  std::stringstream text;
  text << in.rdbuf();
  const std::string metainfo = Lower(text.str());
  ASSERT_NE(metainfo.find("<component"), std::string::npos);
  for (const char* placeholder : {"example.", "localhost", "http://"})
    EXPECT_EQ(metainfo.find(placeholder), std::string::npos) << placeholder;
}

class NoticePanelTest : public menu_test::MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    RunFrames(1);
    Tap(Node("Buttons/BtnCredit"));
    notice = Node("NoticePanel");
    ASSERT_NE(notice, nullptr);
    ASSERT_FALSE(notice->ActiveSelf());
  }
  NoticePanel* Panel() const { return notice->GetComponent<NoticePanel>(); }
  std::string Row(int i) const { return Panel()->rows[static_cast<std::size_t>(i)].Get()->text; }
  void PressKey(Key key) {
    backend.Queue({InputEventType::KeyDown, {}, key});
    RunFrames(1);
    backend.Queue({InputEventType::KeyUp, {}, key});
    RunFrames(1);
  }

  GameObject* notice = nullptr;
};

TEST_F(NoticePanelTest, LicensesOpensTheNoticeWhichScrollsWithinItsTextAndClosesBackToTheCredits) {
  LogCapture log;
  Tap(Node("CreditsPanel/Box/BtnLicenses"));
  ASSERT_TRUE(notice->ActiveSelf());
  EXPECT_EQ(log.ErrorCount(), 0);
  NoticePanel* panel = Panel();
  ASSERT_EQ(panel->Lines(), NoticeLines(ShippedNotice(), NoticePanel::kLineWidth));
  const int rows = static_cast<int>(panel->rows.size());
  ASSERT_GT(panel->LastFirstLine(), 0) << "the notice is longer than one view";
  EXPECT_EQ(Row(0), "Third-party software in Zorblux");

  // Keys move a line, the arrows a view less two lines, the wheel three lines a notch, a drag follows
  // the pointer; all stop at the ends.
  PressKey(Key::Down);
  PressKey(Key::Down);
  EXPECT_EQ(panel->FirstLine(), 2);
  EXPECT_EQ(Row(0), panel->Lines()[2].text);
  PressKey(Key::Up);
  EXPECT_EQ(panel->FirstLine(), 1);
  Tap(notice->FindChild("Box/BtnDown"));
  EXPECT_EQ(panel->FirstLine(), std::min(1 + rows - 2, panel->LastFirstLine()));
  for (int i = 0; i < 20; ++i) Tap(notice->FindChild("Box/BtnDown"));
  EXPECT_EQ(panel->FirstLine(), panel->LastFirstLine());
  EXPECT_EQ(Row(rows - 1), panel->Lines().back().text) << "the last line shows at the bottom";
  for (int i = 0; i < 20; ++i) Tap(notice->FindChild("Box/BtnUp"));
  EXPECT_EQ(panel->FirstLine(), 0);

  // Each wheel notch is three lines; turned away from the user it goes back up.
  InputEvent wheel(InputEventType::Wheel);
  wheel.wheel = {0.0f, -2.0f};
  backend.Queue(wheel);
  RunFrames(1);
  EXPECT_EQ(panel->FirstLine(), 2 * NoticePanel::kWheelLines);
  wheel.wheel = {0.0f, 5.0f};
  backend.Queue(wheel);
  RunFrames(1);
  EXPECT_EQ(panel->FirstLine(), 0);

  const Vec2 at = ScreenCentre(*notice->FindChild("Box/Text"));
  const float line = NoticePanel::kLineHeight * static_cast<float>(Screen::Height()) / 1920.0f;  // in pixels
  backend.Queue({InputEventType::PointerDown, at});
  RunFrames(1);
  backend.Queue({InputEventType::PointerMove, {at.x, at.y - 5.0f * line}});  // pushed up by five lines
  RunFrames(1);
  EXPECT_EQ(panel->FirstLine(), 5);
  backend.Queue({InputEventType::PointerUp, {at.x, at.y - 5.0f * line}});
  RunFrames(1);

  // Esc closes the notice first, then the credits; it opens again at the top.
  PressKey(Key::Escape);
  EXPECT_FALSE(notice->ActiveSelf());
  EXPECT_TRUE(Node("CreditsPanel")->ActiveSelf());
  Tap(Node("CreditsPanel/Box/BtnLicenses"));
  EXPECT_EQ(panel->FirstLine(), 0);
  Tap(notice->FindChild("Box/BtnClose"));
  EXPECT_FALSE(notice->ActiveSelf());
  PressKey(Key::Escape);
  EXPECT_FALSE(Node("CreditsPanel")->ActiveSelf());
}

TEST_F(NoticePanelTest, AMissingNoticeFileLogsOnceAndTellsWhereTheLicencesAre) {
  const std::string assets = AppPaths::AssetDir();
  const std::string empty = ::testing::TempDir() + "zorblux-no-notice";
  std::filesystem::create_directories(empty);
  AppPaths::SetAssetDir(empty);
  LogCapture log;
  Tap(Node("CreditsPanel/Box/BtnLicenses"));
  AppPaths::SetAssetDir(assets);
  std::filesystem::remove_all(empty);
  ASSERT_TRUE(notice->ActiveSelf());
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("THIRD_PARTY_NOTICES.md"));
  EXPECT_EQ(Panel()->Lines(), NoticeLines(NoticePanel::FallbackText(), NoticePanel::kLineWidth));
  std::string shown;
  for (int i = 0; i < static_cast<int>(Panel()->rows.size()); ++i) shown += Row(i) + " ";
  EXPECT_NE(shown.find("not found"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/usr/share/doc/PACKAGE/copyright"), std::string::npos) << shown;

  // Read once per menu: opening again neither reads nor logs again.
  Tap(notice->FindChild("Box/BtnClose"));
  Tap(Node("CreditsPanel/Box/BtnLicenses"));
  EXPECT_EQ(log.ErrorCount(), 1);
}

}  // namespace
