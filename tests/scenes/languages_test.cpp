// Every shipped language on every screen: each text the player reads has its translation, a font
// with all its letters, and room in its box; the language switches while the game runs, on a
// machine with no locales generated (the game never asks the C library for one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game_test_world.h"
#include "menus/settings_screen.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/language.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/render/text_cache.h"
#include "platform/store/app_paths.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "round/game_session.h"
#include "storage/scene_names.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kSlack = 2.0f;  // pixels: rounding of the layout and the raster

bool HasLetters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}
bool HasDigits(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

float CanvasScale(const GameObject& node) {
  for (const GameObject* o = &node; o != nullptr; o = o->Parent())
    if (const Canvas* c = o->GetComponent<Canvas>()) return c->ScaleFactor();
  return 1.0f;
}

TextAlign Column(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return TextAlign::Left;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return TextAlign::Right;
    default: return TextAlign::Center;
  }
}

struct Screen {
  const char* scene;
  int level;  // for the game screen
};

// Texts that are the same in every language: names of languages, the game's name.
const std::set<std::string>& Untranslated() {
  static const std::set<std::string> kSame = {"English", "Deutsch", "Fran\xc3\xa7" "ais", "Espa\xc3\xb1ol",
                                              "Italiano", "Nederlands", "Portugu\xc3\xaas", "Polski", "ZORBLUX",
                                              "Zorblux"};
  return kSame;
}

class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    codes_ = SettingsScreen::Languages(AppPaths::LocaleDir());
  }
  std::vector<std::string> codes_;
};

TEST_F(Languages, EveryShippedLanguageHasACatalogue) {
  for (const char* code : {"de", "fr", "es"})
    EXPECT_NE(std::find(codes_.begin(), codes_.end(), code), codes_.end()) << code << " in " << AppPaths::LocaleDir();
}

TEST_F(Languages, EveryScreenInEveryLanguageIsTranslatedDrawableAndInsideItsBoxes) {
  const Screen screens[] = {{kSplashScene, 0}, {kMenuScene, 0},     {kLevelScene, 0}, {kShopScene, 0},
                            {kRankScene, 0},   {kSettingsScene, 0}, {kHelpScene, 0},  {kGameScene, 1},
                            {kGameScene, 13}};
  for (const std::string& code : codes_) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(code.empty() ? "en" : code) + " " + screen.scene + " " + std::to_string(screen.level));
      RenderSurface surface(kWidth, kHeight);
      World world;
      HeadlessBackend backend(kWidth, kHeight);
      PrepareGameWorld(world);
      world.System<Renderer>().SetTarget(surface.Renderer());
      SettingsScreen::ApplyLanguage(world, code);
      ASSERT_EQ(world.System<Language>().Code(), code);
      if (screen.level > 0) {
        GameValue::Current().LevelOrder = screen.level;
        GameSession::Current().isRestart = true;
      }
      ASSERT_TRUE(world.LoadSceneNow(screen.scene));
      RunFrames(world, backend, 90);
      TextCache* texts = world.System<Renderer>().Texts();
      ASSERT_NE(texts, nullptr);
      const Language& language = world.System<Language>();
      int checked = 0;
      // Hidden panels too (pause, results, credits): they are screens of their own.
      for (Text* text : world.FindObjectsOfType<Text>(true)) {
        const std::string& english = text->text;
        if (english.size() < 2 || !HasLetters(english)) continue;  // a sign ("X", "s"), not a word
        ++checked;
        const std::string shown(language.Translate(english));
        if (!code.empty() && !HasDigits(english) && Untranslated().count(english) == 0) {
          EXPECT_TRUE(language.Has(english)) << "no translation of \"" << english << "\"";
        }
        EXPECT_TRUE(texts->Covers(shown)) << "a letter of \"" << shown << "\" is in no font";
        const GameObject& node = *text->gameObject();
        const Rect box = UiFrameOf(node).CanvasRect();
        if (box.width <= 0.0f || box.height <= 0.0f) continue;  // a label that runs on by design
        const float scale = CanvasScale(node);
        const int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
        const int wrap = static_cast<int>(std::floor(box.width * scale + 0.5f));
        const int boxHeight = static_cast<int>(std::floor(box.height * scale + 0.5f));
        int used = px;  // as the renderer draws it: smaller when the text needs that to fit
        const TextRaster* raster = texts->Fit(shown, px, wrap, boxHeight, Column(text->alignment), &used);
        const TextRaster* line = texts->Get("Ag", used, 0, TextAlign::Left);
        ASSERT_TRUE(line != nullptr && raster != nullptr) << shown;
        const float lineHeight = static_cast<float>(line->height);
        // One line may stand taller than a tight box; more lines than the box holds may not.
        const float room = std::max(box.height * scale, lineHeight);
        EXPECT_LE(static_cast<float>(raster->width), box.width * scale + kSlack)
            << "\"" << shown << "\" is wider than its box (" << node.Name() << ")";
        EXPECT_LE(static_cast<float>(raster->height), room + kSlack)
            << "\"" << shown << "\" wraps past its box (" << node.Name() << ")";
      }
      EXPECT_GT(checked, 0);
      world.Quit();
    }
  }
}

TEST_F(Languages, SwitchingWhileRunningChangesTheTextsAndABadCodeLeavesEnglish) {
  World world;
  Language& language = world.System<Language>();
  ASSERT_TRUE(language.Use("de", AppPaths::LocaleDir()));
  EXPECT_EQ(language.Code(), "de");
  const std::string german(language.Translate("PLAY"));
  EXPECT_NE(german, "PLAY");
  ASSERT_TRUE(language.Use("fr", AppPaths::LocaleDir()));
  EXPECT_NE(std::string(language.Translate("PLAY")), german);
  struct Bad {
    const char* code;
  } const bad[] = {{"xx"}, {"../de"}, {"."}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.code);
    LogCapture log;
    EXPECT_FALSE(language.Use(b.code, AppPaths::LocaleDir()));
    EXPECT_EQ(language.Code(), "");
    EXPECT_EQ(std::string(language.Translate("PLAY")), "PLAY");
    EXPECT_EQ(log.ErrorCount(), 1);
  }
  ASSERT_TRUE(language.Use("", AppPaths::LocaleDir()));
  EXPECT_EQ(std::string(language.Translate("PLAY")), "PLAY");
}

}  // namespace
