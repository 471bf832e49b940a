// Every shipped language on every screen and panel a player can reach: each text the player reads has
// its translation (a text put together from parts too), a font with all its letters, and room in its
// box; the language switches while the game runs, on a machine with no locales generated (the game
// never asks the C library for one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_test_world.h"
#include "menus/btn_pause.h"
#include "menus/settings_screen.h"
#include "menus/toast.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/language.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/render/text_cache.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/online_services.h"
#include "platform/store/app_paths.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "play/game_controller.h"
#include "round/constants.h"
#include "round/game_session.h"
#include "screens/lose_show.h"
#include "services/ad_manager.h"
#include "services/level_times_ui.h"
#include "screens/btn_hint.h"
#include "shop/shop_manager.h"
#include "sim/headless_play.h"
#include "sim/recorded_attempt.h"
#include "sim/replay_watch.h"
#include "storage/data_manager.h"
#include "storage/scene_names.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 450, kHeight = 800;  // the window's first size, the smallest type
constexpr float kSlack = 2.0f;  // pixels: rounding of the layout and the raster

bool HasLetters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}
// A word a reader reads: two letters or more in a row ("s" after a time, "x2" are signs).
bool HasWord(const std::string& text) {
  int run = 0;
  for (const char c : text) {
    run = std::isalpha(static_cast<unsigned char>(c)) != 0 || (static_cast<unsigned char>(c) & 0x80) != 0 ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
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

std::string PathOf(const GameObject& node) {
  std::string path = node.Name();
  for (const GameObject* o = node.Parent(); o != nullptr; o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

// Texts that are the same in every language: names of languages, the game's name, the packs' own words.
const std::set<std::string>& Untranslated() {
  static const std::set<std::string> kSame = {"English", "Deutsch", "Fran\xc3\xa7" "ais", "Espa\xc3\xb1ol",
                                              "Italiano", "Nederlands", "Portugu\xc3\xaas", "Polski", "ZORBLUX",
                                              "Zorblux", "Demo"};
  return kSame;
}

// Whether `english` and `shown` are one text of the catalogue put together from parts: a pattern with
// holes whose English form matches `english` and whose translation matches `shown`. A translation may
// read as the English does ("LEVEL {0}" in German); what matters is that it was looked up.
bool FromAPattern(const Catalogue& messages, const std::string& english, const std::string& shown) {
  static const std::regex kHole(R"(\\\{[0-9]\\\})");
  const auto pattern = [](const std::string& text) {
    static const std::regex kSpecial(R"([.^$|()\[\]{}*+?\\])");
    return std::regex(std::regex_replace(std::regex_replace(text, kSpecial, R"(\$&)"), kHole, "(.*)"));
  };
  for (const auto& [id, translation] : messages.Entries()) {
    if (id.find('{') == std::string::npos) continue;
    if (std::regex_match(english, pattern(id)) && std::regex_match(shown, pattern(translation))) return true;
  }
  return false;
}

// One screen or panel as the player reaches it: a scene, and what is done there before it is read.
struct ScreenRun {
  RenderSurface surface{kWidth, kHeight};
  World world;
  HeadlessBackend backend{kWidth, kHeight};
  void Frames(int n) { RunFrames(world, backend, static_cast<uint64_t>(n)); }
  GameController* Controller() const { return GameController::HasInstance() ? GameController::Instance() : nullptr; }
};

struct Screen {
  const char* name;
  const char* scene;
  int level;                              // for the game screen
  std::function<void(ScreenRun&)> reach;  // after the scene's first frames
  const char* pack = "";                  // the pack chosen before the scene loads
  int frames = 90;                        // run before it is read
};
constexpr int kLevelReadyFrames = 3 * 60;  // a level's loading screen ends in about two seconds

// A text as read on one screen: where it stands, its English and what the player reads.
struct Reading {
  std::string where, english, shown;
};

void Pause(ScreenRun& run) {
  GameObject* button = run.world.Find("BtnPause");
  ASSERT_NE(button, nullptr);
  BtnPause* pause = button->GetComponent<BtnPause>();
  pause->OpenPanel();
  run.Frames(30);
  ASSERT_TRUE(pause->pauseObj.Get() != nullptr && pause->pauseObj->ActiveInHierarchy());
}
void Win(ScreenRun& run) {
  GameController* c = run.Controller();
  ASSERT_NE(c, nullptr);
  c->Begin();
  run.Frames(30);
  c->Win();
  run.Frames(5 * 60);
}
void Lose(ScreenRun& run) {
  GameController* c = run.Controller();
  ASSERT_NE(c, nullptr);
  c->Begin();
  run.Frames(10);
  c->Lose();
  run.Frames(90);
}
// The lose screen with a revive video on offer, then the break it opens.
void ReviveBreak(ScreenRun& run) {
  OnlineServices::SetAds(std::make_unique<LocalAdNetwork>(LocalAdSettings{LocalAdFill::Ready, 0.5, 5.0},
                                                         [&run] { return run.world.Clock().unscaledTime; }));
  AdManager::Instance()->RequestAdsAtStartGame();
  run.Frames(60);
  ASSERT_TRUE(AdManager::Instance()->HasReward());
  Lose(run);
  AdManager::Instance()->ShowRewardAd(TypeReward::Bounce);
  run.Frames(30);
}
// One press of `key`: down in one frame, up in the next.
void PressKey(ScreenRun& run, Key key) {
  run.backend.Queue({InputEventType::KeyDown, {}, key});
  run.Frames(1);
  run.backend.Queue({InputEventType::KeyUp, {}, key});
  run.Frames(10);
}
// The last level won, then its NEXT: the ending.
void Ending(ScreenRun& run) {
  Win(run);
  PressKey(run, Key::N);
  run.Frames(60);
  ASSERT_NE(run.world.Find("EndingPanel"), nullptr);
}
// A key turns the aim and Esc puts it back: the prompt shows the keys.
void Keys(ScreenRun& run) {
  PressKey(run, Key::Left);
  PressKey(run, Key::Escape);
}
// The shop with the catalogue's skins on its tiles, and the popup of one just unlocked.
void ShopPopup(ScreenRun& run) {
  ShopManager* shop = ShopManager::HasInstance() ? ShopManager::Instance() : nullptr;
  ASSERT_NE(shop, nullptr);
  const std::vector<SkinData>& skins = DataManager::Instance()->listSpecial.listSkin;
  ASSERT_FALSE(skins.empty());
  shop->ShowPopupSucces(skins.back());
  run.Frames(10);
}
void Times(ScreenRun& run) {
  LevelTimesUi* times = run.world.FindObjectOfType<LevelTimesUi>(true);
  ASSERT_NE(times, nullptr);
  times->gameObject()->SetActive(true);
  times->Show();
  run.Frames(10);
}
// The toast's messages, one after another, each read at once.
void Toasts(ScreenRun& run) {
  Toast* toast = run.world.FindObjectOfType<Toast>();
  ASSERT_NE(toast, nullptr);
  Application::SetUrlOpener([](const std::string&) { return false; });
  Toast::OpenOrTell(run.world, "https://zorblux.invalid", "zorblux.invalid");
  run.Frames(1);
  Application::SetUrlOpener({});
}

// The toast of a fullscreen the window could not take.
void FullscreenToast(ScreenRun& run) {
  Toast* toast = run.world.FindObjectOfType<Toast>();
  ASSERT_NE(toast, nullptr);
  auto count = std::make_shared<std::uint32_t>(0);
  toast->fullscreenRefused = [count] { return Toast::FullscreenRefusals{*count, 450, 800}; };
  run.Frames(1);
  *count = 1;
  run.Frames(1);
}

// Reads every text of `world` (hidden panels too: pause, results, credits are screens of their own) and
// the labels drawn for this frame alone (toasts), checking each one's letters and box on the way.
void ReadTexts(World& world, std::vector<Reading>& readings) {
  TextCache* texts = world.System<Renderer>().Texts();
  ASSERT_NE(texts, nullptr);
  const Language& language = world.System<Language>();
  const auto read = [&](const std::string& where, const std::string& english, const std::string& shown) {
    readings.push_back({where, english, shown});
    EXPECT_TRUE(texts->Covers(shown)) << "a letter of \"" << shown << "\" is in no font";
  };
  std::map<std::string, int> seen;
  for (Text* text : world.FindObjectsOfType<Text>(true)) {
    const std::string& english = text->text;
    if (english.size() < 2 || !HasLetters(english)) continue;  // a sign ("X", "s"), not a word
    const std::string shown(language.Translate(english));
    const GameObject& node = *text->gameObject();
    const std::string where = PathOf(node);
    read(where + "#" + std::to_string(seen[where]++), english, shown);
    const Rect box = UiFrameOf(node).CanvasRect();
    if (box.width <= 0.0f || box.height <= 0.0f) continue;  // a label that runs on by design
    const float scale = CanvasScale(node);
    const int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
    const int wrap = static_cast<int>(std::floor(box.width * scale + 0.5f));
    const int boxHeight = static_cast<int>(std::floor(box.height * scale + 0.5f));
    int used = px;  // as the renderer draws it: smaller when the text needs that to fit
    const TextRaster* raster = texts->Fit(shown, px, wrap, boxHeight, Column(text->alignment), &used);
    const TextRaster* line = texts->Get("Ag", used, 0, TextAlign::Left);
    if (line == nullptr || raster == nullptr) {
      ADD_FAILURE() << "cannot draw \"" << shown << "\"";
      continue;
    }
    const float lineHeight = static_cast<float>(line->height);
    // One line may stand taller than a tight box; more lines than the box holds may not.
    const float room = std::max(box.height * scale, lineHeight);
    EXPECT_LE(static_cast<float>(raster->width), box.width * scale + kSlack)
        << "\"" << shown << "\" is wider than its box (" << where << ")";
    EXPECT_LE(static_cast<float>(raster->height), room + kSlack)
        << "\"" << shown << "\" wraps past its box (" << where << ")";
  }
  // As wide as the window by design: only their letters.
  int gui = 0;
  for (const GuiLabel& label : world.System<UiSystem>().GuiLabels())
    if (HasLetters(label.text)) read("gui#" + std::to_string(gui++), label.text, std::string(language.Translate(label.text)));
}

// Fails on each text of `readings` (in `code`) that reads as its English in `english` (where -> what an
// English player reads there) without the catalogue having been asked for it.
void ExpectTranslated(const std::string& code, const std::vector<Reading>& readings,
                      const std::map<std::string, std::string>& english) {
  World world;
  Language& language = world.System<Language>();
  ASSERT_TRUE(language.Use(code, AppPaths::LocaleDir()));
  for (const Reading& r : readings) {
    if (!HasWord(r.shown) || Untranslated().count(r.shown) != 0) continue;
    const auto same = english.find(r.where);
    if (same == english.end() || same->second != r.shown) continue;  // it reads otherwise than in English
    if (language.Has(r.english) || FromAPattern(language.Messages(), same->second, r.shown)) continue;
    ADD_FAILURE() << "left in English: \"" << r.shown << "\" (" << r.where << ")";
  }
}

class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    codes_ = SettingsScreen::Languages(AppPaths::LocaleDir());
    // A pack with one level that plays and one the game refuses, in a data folder of this test's own.
    savedData_ = AppPaths::DataDir();
    dir_ = fs::path(::testing::TempDir()) / "languages";
    fs::remove_all(dir_);
    const fs::path pack = dir_ / "packs" / "demo";
    fs::create_directories(pack);
    std::ofstream(pack / "pack.json") << nlohmann::json{{"id", "demo"},   {"title", "Demo"},      {"author", "Ada"},
                                                        {"version", "1"}, {"licence", "CC0-1.0"}, {"description", ""}}
                                             .dump();
    fs::copy_file(fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels" / "level1.json", pack / "level1.json");
    nlohmann::json greedy = nlohmann::json::parse(std::ifstream(fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels" / "level1.json"));
    for (nlohmann::json& property : greedy["properties"])
      if (property["name"] == "crystal") property["value"] = "99";
    std::ofstream(pack / "level2.json") << greedy.dump();
    AppPaths::SetDataDir(dir_.string());
  }
  void TearDown() override {
    OnlineServices::Reset();
    AppPaths::SetDataDir(savedData_);
    fs::remove_all(dir_);
  }

  // Reads `screen` in the language `code`, checking each text's letters and box on the way.
  std::vector<Reading> Read(const std::string& code, const Screen& screen) {
    std::vector<Reading> readings;
    ScreenRun run;
    PrepareGameWorld(run.world);
    run.world.System<Renderer>().SetTarget(run.surface.Renderer());
    SettingsScreen::ApplyLanguage(run.world, code);
    EXPECT_EQ(run.world.System<Language>().Code(), code);
    if (screen.level > 0) {
      GameValue::Current().LevelOrder = screen.level;
      GameSession::Current().isRestart = true;
    }
    GameValue::Current().Source.pack = screen.pack;
    GameObject* overlay = run.world.CreateGameObject("Overlay");
    run.world.DontDestroyOnLoad(overlay);
    overlay->AddComponent<Toast>();
    overlay->AddComponent<DataManager>()->LoadDataAtStartGame();  // the skins, as the loading screen reads them
    EXPECT_TRUE(run.world.LoadSceneNow(screen.scene));
    run.Frames(screen.level > 0 ? kLevelReadyFrames : screen.frames);
    if (screen.reach) screen.reach(run);
    run.Frames(1);
    ReadTexts(run.world, readings);
    run.world.Quit();
    OnlineServices::Reset();
    return readings;
  }

  std::vector<std::string> codes_;
  fs::path dir_;
  std::string savedData_;
};

TEST_F(Languages, EveryShippedLanguageHasACatalogue) {
  for (const char* code : {"de", "fr", "es"})
    EXPECT_NE(std::find(codes_.begin(), codes_.end(), code), codes_.end()) << code << " in " << AppPaths::LocaleDir();
}

TEST_F(Languages, EveryScreenInEveryLanguageIsTranslatedDrawableAndInsideItsBoxes) {
  const Screen screens[] = {
      {"splash", kSplashScene, 0, {}},
      {"loading", kLoadingScene, 0, {}, "", 2},
      {"menu", kMenuScene, 0, {}},
      {"levels", kLevelScene, 0, {}},
      {"packs", kPacksScene, 0, {}},
      {"pack levels", kLevelScene, 0, {}, "demo"},
      {"lost pack", kLevelScene, 0, {}, "gone"},
      {"shop", kShopScene, 0, {}},
      {"shop popup", kShopScene, 0, ShopPopup},
      {"rank", kRankScene, 0, {}},
      {"rank times", kRankScene, 0, Times},
      {"settings", kSettingsScene, 0, {}},
      {"help", kHelpScene, 0, {}},
      {"toasts", kMenuScene, 0, Toasts},
      {"fullscreen toast", kMenuScene, 0, FullscreenToast},
      {"game 1", kGameScene, 1, {}},
      {"keys", kGameScene, 2, Keys},
      {"game 13", kGameScene, 13, {}},
      {"missing level", kGameScene, 999, {}},  // back on level select, which says why
      {"paused", kGameScene, 2, Pause},
      {"won", kGameScene, 2, Win},
      {"lost", kGameScene, 2, Lose},
      {"revive break", kGameScene, 2, ReviveBreak},
      {"ending", kGameScene, Constants::MAX_LEVEL, Ending},
  };
  ASSERT_FALSE(codes_.empty());
  ASSERT_EQ(codes_.front(), "") << "English first: the other languages are read against it";
  for (const Screen& screen : screens) {
    std::map<std::string, std::string> english;  // where -> what an English player reads
    for (const std::string& code : codes_) {
      SCOPED_TRACE(std::string(code.empty() ? "en" : code) + " " + screen.name);
      const std::vector<Reading> readings = Read(code, screen);
      EXPECT_FALSE(readings.empty());
      if (code.empty()) {
        for (const Reading& r : readings) english[r.where] = r.shown;
        continue;
      }
      ExpectTranslated(code, readings, english);
    }
  }
}

// The settings over the pause screen change the language while the level waits: the pause screen's
// caption with the hint's price follows, as its plain words do.
TEST_F(Languages, APauseScreenCaptionFollowsALanguageChosenOverIt) {
  const std::string price = std::to_string(BtnHint::Price());
  for (const std::string& code : codes_) {
    if (code.empty()) continue;
    SCOPED_TRACE(code);
    ScreenRun run;
    PrepareGameWorld(run.world);
    GameValue::Current().LevelOrder = 2;
    ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
    run.Frames(kLevelReadyFrames);
    Pause(run);
    GameObject* pause = run.world.Find("BtnPause");
    ASSERT_NE(pause, nullptr);
    GameObject* panel = pause->GetComponent<BtnPause>()->pauseObj.Get();
    ASSERT_NE(panel, nullptr);
    GameObject* caption = panel->FindChild("SafeArea/Box/BtnHint/Caption");
    ASSERT_NE(caption, nullptr);
    Text* text = caption->GetComponent<Text>();
    EXPECT_EQ(text->text, "HINT (" + price + ")");
    SettingsScreen::ApplyLanguage(run.world, code);
    run.Frames(1);
    EXPECT_EQ(text->text, FillHoles(run.world.System<Language>().Translate("HINT ({0})"), {price}));
    EXPECT_NE(text->text, "HINT (" + price + ")");
    run.world.Quit();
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

namespace {

// The replay watch runs in worlds of its own: it reads in the language the settings name, on its end
// panel and on the line that refuses a file it cannot play.
TEST_F(Languages, TheReplayWatchIsReadInTheLanguageOfTheSettings) {
  const std::string level = std::string(ZORBLUX_TEST_FIXTURES) + "/play-levels/level2.json";
  const std::string played = (dir_ / "won.zorblux-replay").string();
  {
    HeadlessPlay::Options options;
    options.level = 2;
    options.release = {2.0f, -2.0f};
    options.revive = Vec2{0.25f, 2.0f};
    std::string error;
    ASSERT_TRUE(recorded_attempt::Keep(options, level, played, error)) << error;
  }
  const std::string damaged = (dir_ / "damaged.zorblux-replay").string();
  std::ofstream(damaged) << recorded_attempt::FileBytes(played).substr(0, 50);
  for (const std::string& file : {played, damaged}) {
    std::map<std::string, std::string> english;
    for (const std::string& code : codes_) {
      SCOPED_TRACE(std::string(code.empty() ? "en" : code) + " " + file);
      RenderSurface surface(kWidth, kHeight);
      std::vector<Reading> readings;
      ReplayWatch::Viewer viewer;
      viewer.language = code;
      viewer.attach = [&surface](World& world) { world.System<Renderer>().SetTarget(surface.Renderer()); };
      viewer.show = [&readings](World& world) {
        GameObject* canvas = world.Find("Canvas");
        if (canvas == nullptr || (canvas->FindChild("ReplayEnd") == nullptr && canvas->FindChild("ReplayRefused") == nullptr))
          return ReplayWatch::Input::None;
        if (readings.empty()) ReadTexts(world, readings);
        return ReplayWatch::Input::Skip;
      };
      LogCapture log;  // the refused file's one line
      ReplayWatch::Watch(file, {"", level}, viewer);
      ASSERT_FALSE(readings.empty()) << "the end panel or the refusal was shown";
      if (code.empty()) {
        for (const Reading& r : readings) english[r.where] = r.shown;
        continue;
      }
      ExpectTranslated(code, readings, english);
    }
  }
}

}  // namespace

namespace {

// Every translation of every shipped catalogue, on a screen or not yet: some font has all its letters.
TEST_F(Languages, EveryTranslationHasItsLettersInAFont) {
  RenderSurface surface(64, 64);
  const TextCache texts(surface.Renderer());
  ASSERT_FALSE(texts.FontFile().empty()) << "no font installed";
  for (const std::string& code : codes_) {
    if (code.empty()) continue;
    Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load(Language::CatalogueFile(AppPaths::LocaleDir(), code), &error)) << code << ": " << error;
    for (const auto& [english, translation] : catalogue.Entries()) {
      if (!english.empty()) {
        EXPECT_TRUE(texts.Covers(translation)) << code << ": \"" << translation << "\"";
      }
    }
  }
}

std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(ZORBLUX_SOURCE_ASSETS) + "/../packaging/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// What a desktop shows of the game before it runs speaks each language the game speaks.
TEST_F(Languages, TheDesktopEntryAndTheMetainfoSpeakEveryShippedLanguage) {
  const std::string desktop = SourceFile("zorblux.desktop");
  const std::string metainfo = SourceFile("io.github.zorblux.Zorblux.metainfo.xml");
  ASSERT_NE(desktop.find("[Desktop Entry]"), std::string::npos);
  ASSERT_NE(metainfo.find("<component"), std::string::npos);
  const std::size_t paragraphs = Count(metainfo, "<p>");
  ASSERT_GT(paragraphs, 0u);
  for (const std::string& code : codes_) {
    if (code.empty()) continue;
    SCOPED_TRACE(code);
    for (const char* key : {"GenericName", "Comment", "Keywords"})
      EXPECT_NE(desktop.find("\n" + std::string(key) + "[" + code + "]="), std::string::npos) << key;
    EXPECT_EQ(Count(metainfo, "<summary xml:lang=\"" + code + "\">"), 1u);
    EXPECT_EQ(Count(metainfo, "<p xml:lang=\"" + code + "\">"), paragraphs) << "each paragraph in each language";
  }
}

}  // namespace
