// The card of a new piece in the real game scene on the shipped levels: each piece's first level
// (found from the levels, not listed here) opens with its card and line, the next level does not;
// any press, key or controller button puts it away and does nothing else; no card on a restart, on
// level 1, or when a tool opens the level; reduced motion shows it without the pop; every line is
// translated and fits its box in every shipped language.
#include "screens/piece_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "game_test_world.h"
#include "input/input_controller.h"
#include "menus/settings_screen.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/language.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/render/text_cache.h"
#include "platform/store/app_paths.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "round/game_session.h"
#include "storage/game_settings.h"
#include "storage/scene_names.h"
#include "storage/store_keys.h"

namespace {

// Runs the real game scene with a headless backend. Open loads a level and waits out its loading,
// Send feeds one input event, and Phase and Line read the result. `card` belongs to the scene
// loaded last, so it has to be found again after each load.
class PieceCardTest : public ::testing::Test {
 protected:
  PieceCardTest() { PrepareGameWorld(world); }
  ~PieceCardTest() override {
    // Quitting comes first so that nothing in the world runs after the preferences are reset.
    world.Quit();
    PlayerPrefsX::Reset();
  }

  /// Opens `level` as level select does (the player's way in unless `byPlayer` is false) and runs
  /// until the loading bar would be full.
  void Open(std::int32_t level, bool byPlayer = true) {
    GameValue::Current().LevelOrder = level;
    // Both session flags are written on each call, so the values left by an earlier opening cannot
    // decide whether the card shows. A test of a restart has to set isRestart itself and load the
    // scene without Open.
    GameSession::Current().isRestart = false;
    GameSession::Current().openedByPlayer = byPlayer;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    // At 60 frames a second this is 2.5 s, so a level still in Loading afterwards is held by its
    // card and not by the bar.
    Frames(150);  // the bar fills in about 2 s
    // The argument includes inactive objects, so the card is found even when it is hidden and the
    // tests can ask it Shown().
    card = world.FindObjectOfType<PieceCard>(true);
    ASSERT_NE(card, nullptr);
  }
  void Frames(int n) { RunFrames(world, backend, static_cast<uint64_t>(n)); }
  // One frame runs for each event, so a press and a release sent one after the other arrive in
  // separate frames.
  void Send(InputEvent e) {
    backend.Queue(e);
    Frames(1);
  }
  GameState Phase() const { return GameController::Instance()->CurrentState(); }
  std::string Line() const { return card->line->text; }

  World world;
  HeadlessBackend backend{1080, 1920};
  PieceCard* card = nullptr;
};

TEST_F(PieceCardTest, EachPiecesFirstLevelOpensWithItsCardAndTheNextLevelDoesNot) {
  const std::vector<PieceDebut> debuts = world.System<PieceDebuts>().OfMainGame(Constants::MAX_LEVEL);
  // Used below to tell which following levels bring nothing new. If levels 5 and 6 both had a new
  // piece, level 6 would not be expected to open without a card.
  std::set<std::int32_t> debutLevels;
  for (const PieceDebut& d : debuts) debutLevels.insert(d.level);
  // The shipped levels bring the pieces the cards speak of (wherever the designers put them).
  for (Piece p : {Piece::Obstacle, Piece::Brick, Piece::Hole, Piece::Portal, Piece::Slider, Piece::Circler})
    EXPECT_TRUE(std::any_of(debuts.begin(), debuts.end(), [p](const PieceDebut& d) { return d.piece == p; }))
        << "piece " << static_cast<int>(p) << " is in no level";
  // Goes by piece, not by level, so a level that brings two new pieces is opened twice.
  for (const PieceDebut& d : debuts) {
    if (d.level <= 1) continue;  // the tutorial hand's level
    SCOPED_TRACE("level " + std::to_string(d.level) + ": " + PieceCard::LineFor(d.piece));
    Open(d.level);
    ASSERT_TRUE(card->Shown());
    // The first of the level's new pieces; the others follow it.
    const auto first = std::find_if(debuts.begin(), debuts.end(), [&](const PieceDebut& e) { return e.level == d.level; });
    // The card opens with the level's first entry in the list, so the line and picture are
    // compared for that entry alone. A later piece of the same level still has the opening, the
    // waiting and the putting away checked.
    if (first->piece == d.piece) {
      EXPECT_EQ(Line(), PieceCard::LineFor(d.piece));
      EXPECT_FALSE(card->line->text.empty());
      const Image* body = card->pictureLayers[0].Get();
      // A piece with no kind needs no picture; any other must have its first layer active with a
      // sprite set.
      EXPECT_TRUE(d.kind.empty() || (body->gameObject()->ActiveSelf() && !body->sprite.empty()))
          << "the piece drawn: " << d.kind;
    }
    EXPECT_EQ(Phase(), GameState::Loading) << "the level waits behind the card";
    // A level with several new pieces may need several presses. The limit of five turns a card
    // that will not go away into a failure instead of an endless loop.
    for (int presses = 0; card->Shown() && presses < 5; ++presses) {
      Send({InputEventType::KeyDown, {}, Key::Space});
      Send({InputEventType::KeyUp, {}, Key::Space});
    }
    EXPECT_FALSE(card->Shown());
    EXPECT_EQ(Phase(), GameState::Begin);

    const std::int32_t next = d.level + 1;
    // Skips the level after the last one, which does not exist, and a level with a new piece of
    // its own, which rightly shows a card.
    if (next > Constants::MAX_LEVEL || debutLevels.count(next) != 0) continue;
    Open(next);
    EXPECT_FALSE(card->Shown()) << "level " << next << " brings nothing new";
    EXPECT_EQ(Phase(), GameState::Begin);
  }
}

TEST_F(PieceCardTest, AnyPressKeyOrButtonPutsItAwayAndDoesNothingElse) {
  const std::vector<PieceDebut> debuts = world.System<PieceDebuts>().OfMainGame(Constants::MAX_LEVEL);
  // Level 1 is passed over because it shows no card even if pieces appear there first.
  const auto found = std::find_if(debuts.begin(), debuts.end(), [](const PieceDebut& d) { return d.level > 1; });
  ASSERT_NE(found, debuts.end());
  const std::int32_t level = found->level;
  InputEvent padA{InputEventType::PadButtonDown};
  padA.padButton = PadButton::A;
  struct Case {
    const char* name;
    InputEvent down;
  } const cases[] = {{"mouse press", {InputEventType::PointerDown, {540, 700}}},
                     {"space", {InputEventType::KeyDown, {}, Key::Space}},
                     {"escape", {InputEventType::KeyDown, {}, Key::Escape}},
                     {"right arrow", {InputEventType::KeyDown, {}, Key::Right}},
                     {"controller A", padA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(level);
    ASSERT_TRUE(card->Shown());
    Send({InputEventType::KeyDown, {}, Key::F3});  // the frame-rate key is its own
    EXPECT_TRUE(card->Shown());
    Send(c.down);
    // Checked before the release is sent: the press alone must put the card away.
    EXPECT_FALSE(card->Shown());
    InputEvent up = c.down;
    // The release is a copy of the press with its type changed, so it keeps the same key, position
    // or controller button. What is neither a pointer nor a controller press is a key.
    up.type = c.down.type == InputEventType::PointerDown   ? InputEventType::PointerUp
              : c.down.type == InputEventType::PadButtonDown ? InputEventType::PadButtonUp
                                                             : InputEventType::KeyUp;
    // The release arrives with the card already gone, so the game could take it for its own. The
    // ten frames after it give a launch or a pause started by mistake time to show.
    Send(up);
    Frames(10);
    EXPECT_EQ(Phase(), GameState::Begin) << "nothing launched";
    EXPECT_EQ(world.Clock().timeScale, 1.0f) << "nothing paused";
    const InputController* input = world.FindObjectOfType<InputController>();
    EXPECT_EQ(input->launch, InputState::Enable) << "no aim started by the press that put it away";
  }
}

TEST_F(PieceCardTest, NoCardOnLevelOneOnARestartOrWhenAToolOpensTheLevel) {
  const std::vector<PieceDebut> debuts = world.System<PieceDebuts>().OfMainGame(Constants::MAX_LEVEL);
  const auto found = std::find_if(debuts.begin(), debuts.end(), [](const PieceDebut& d) { return d.level > 1; });
  ASSERT_NE(found, debuts.end());
  Open(1);
  EXPECT_FALSE(card->Shown()) << "the tutorial hand's level";
  // The same level is opened again below as the player and does show its card, so openedByPlayer
  // is the only difference between the two.
  Open(found->level, false);
  EXPECT_FALSE(card->Shown()) << "opened by a tool, not the player";
  EXPECT_EQ(Phase(), GameState::Begin);
  // A restart skips the loading and its card.
  Open(found->level);
  ASSERT_TRUE(card->Shown());
  // Set by hand because Open would clear it. openedByPlayer is still true from the opening above,
  // so the restart alone must keep the card away.
  GameSession::Current().isRestart = true;
  ASSERT_TRUE(world.LoadSceneNow(kGameScene));
  // Three frames are enough to reach Begin because a restart has no loading to wait for.
  Frames(3);
  // Looked up again, since `card` points into the scene that was just replaced.
  EXPECT_FALSE(world.FindObjectOfType<PieceCard>(true)->Shown());
  EXPECT_EQ(Phase(), GameState::Begin);
}

TEST_F(PieceCardTest, ReducedMotionShowsItWithoutThePop) {
  const std::vector<PieceDebut> debuts = world.System<PieceDebuts>().OfMainGame(Constants::MAX_LEVEL);
  const auto found = std::find_if(debuts.begin(), debuts.end(), [](const PieceDebut& d) { return d.level > 1; });
  ASSERT_NE(found, debuts.end());
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    // Stored before the scene is loaded, so the setting is already there when the card comes up.
    // Both values are written, which keeps the test independent of the default.
    ASSERT_TRUE(PlayerPrefsX::SetBool(store_keys::kReducedMotion, reduced));
    // Open is not used here: its 150 frames could run past the pop. The scene is stepped one frame
    // at a time below to catch the card on the first frame it is shown.
    GameValue::Current().LevelOrder = found->level;
    GameSession::Current().isRestart = false;
    GameSession::Current().openedByPlayer = true;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    card = world.FindObjectOfType<PieceCard>(true);
    // Gives up after 300 frames, 5 s at 60 a second, so a card that does not come fails the
    // assertion below.
    for (int i = 0; i < 300 && !card->Shown(); ++i) Frames(1);
    ASSERT_TRUE(card->Shown());
    const float scale = card->box->LocalScale().x;
    if (reduced) {
      EXPECT_EQ(scale, 1.0f) << "shown at its size at once";
    } else {
      EXPECT_LT(scale, 1.0f) << "it grows in";
    }
    // Half a second later the box must stand at exactly its full size, whether it grew or not.
    Frames(30);
    EXPECT_EQ(card->box->LocalScale().x, 1.0f);
  }
}

TEST(PieceCardLines, EveryLineIsTranslatedAndFitsItsBoxInEveryLanguage) {
  constexpr int kWidth = 450, kHeight = 800;  // the window's first size, the tightest
  // An empty code stands for English, the language the texts are written in.
  for (const std::string& code : SettingsScreen::Languages(AppPaths::LocaleDir())) {
    SCOPED_TRACE(code.empty() ? "en" : code);
    // Declared before the world, so it is destroyed after the world whose Renderer draws to it.
    RenderSurface surface(kWidth, kHeight);
    World world;
    HeadlessBackend backend(kWidth, kHeight);
    PrepareGameWorld(world);
    world.System<Renderer>().SetTarget(surface.Renderer());
    SettingsScreen::ApplyLanguage(world, code);
    GameValue::Current().LevelOrder = 1;
    // A restart of level 1 brings no card of its own and no loading, so the cards seen here are
    // those the test shows.
    GameSession::Current().isRestart = true;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    RunFrames(world, backend, 3);
    PieceCard* card = world.FindObjectOfType<PieceCard>(true);
    ASSERT_NE(card, nullptr);
    const Language& language = world.System<Language>();
    TextCache* texts = world.System<Renderer>().Texts();
    ASSERT_NE(texts, nullptr);
    for (Piece piece : {Piece::Obstacle, Piece::Brick, Piece::Brick2, Piece::Brick3, Piece::Hole, Piece::Portal,
                        Piece::Slider, Piece::Circler}) {
      // Shown directly, so each line is measured whether or not a shipped level brings its piece.
      card->Show({piece, 2, "", {}});
      // Lets the pop end, so the boxes are measured at full size; the reduced-motion test expects
      // it to be over in the same 30 frames.
      RunFrames(world, backend, 30);
      std::vector<const Text*> shown = {card->line.Get()};
      // The title is measured along with the line when the box has one.
      if (card->box->FindChild("Title") != nullptr) shown.push_back(card->box->FindChild("Title")->GetComponent<Text>());
      for (const Text* text : shown) {
        // The Text keeps the English words, which serve as the key for the translation. The
        // translated string is what has to fit.
        const std::string english = text->text;
        if (!code.empty()) {
          EXPECT_TRUE(language.Has(english)) << "no translation of \"" << english << "\"";
        }
        const std::string drawn(language.Translate(english));
        EXPECT_TRUE(texts->Covers(drawn)) << drawn;
        const Rect box = UiFrameOf(*text->gameObject()).CanvasRect();
        float scale = 1.0f;
        // Walks up to the root and keeps the factor of the last canvas met, so with nested
        // canvases the outermost one counts. With none, the scale stays 1.
        for (const GameObject* o = text->gameObject(); o != nullptr; o = o->Parent())
          if (const Canvas* c = o->GetComponent<Canvas>()) scale = c->ScaleFactor();
        // Font size in real pixels: size 40 at a scale of 0.5 gives 20.
        const int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
        int used = px;
        // Fit is given the box in whole pixels, rounded half up: a box 201 units wide at a scale
        // of 0.5 is 100.5 and becomes 101.
        const TextRaster* raster = texts->Fit(drawn, px, static_cast<int>(std::floor(box.width * scale + 0.5f)),
                                              static_cast<int>(std::floor(box.height * scale + 0.5f)),
                                              TextAlign::Left, &used);
        ASSERT_NE(raster, nullptr) << drawn;
        // Two pixels of slack cover rounding: a box 200 units wide at a scale of 0.5 is 100
        // pixels, and a raster of up to 102 passes.
        EXPECT_LE(static_cast<float>(raster->width), box.width * scale + 2.0f) << "\"" << drawn << "\" too wide";
        EXPECT_LE(static_cast<float>(raster->height), box.height * scale + 2.0f) << "\"" << drawn << "\" too tall";
      }
    }
    // Ends this language's world while its surface and backend still exist; the next language
    // starts with new ones.
    world.Quit();
  }
}

}  // namespace
