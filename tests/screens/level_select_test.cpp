// Level select: the buttons' looks from the stored progress, the best-time texts, the page of the
// highest chapter, and which clicks start a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "round/time_text.h"
#include "platform/ui/image.h"
#include "round/game_session.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/core/game_object.h"
#include "screen_test_support.h"
#include "round/constants.h"
#include "screens/btn_level.h"
#include "scenes/level_scene.h"
#include "screens/select_level.h"
#include "storage/player_prefs_x.h"
#include "storage/replay_shelf.h"
#include "storage/store_keys.h"
#include "platform/ui/button.h"

namespace {
using screen_test::ScreenTest;

// LookOf derives these from what is drawn. An unlocked button is Won if its star node is active,
// Next if it has no stars but bgNotplay is on, and Open if neither holds, as for a won level whose
// record cannot be used.
enum class Look { Won, Next, Locked, Open };

class LevelSelectTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Screen::Set(1080, 1920);
    RegisterLevelScene(world);
    world.RegisterScene("Game", [](World&) {});
    GameValue::Current().LevelOrder = 0;
    GameSession::Current().isRestart = true;
  }

  /// Opens the screen and lets its buttons start.
  void Open() {
    // A failed ASSERT in this helper leaves Open alone and the test body carries on, so later
    // lookups in the map may then meet missing buttons.
    ASSERT_TRUE(world.LoadSceneNow(kLevelScene));
    world.RunFrame(1.0 / 60);
    // One test opens the scene many times, so pointers from the previous load must be dropped
    // before the new ones are stored.
    buttons.clear();
    for (BtnLevel* b : world.FindObjectsOfType<BtnLevel>()) buttons[b->order] = b;
    // The map is keyed by order, so a duplicated order shrinks it just as a missing button does,
    // and this one check catches both.
    ASSERT_EQ(buttons.size(), 72u);
  }

  PagedScroll* Scroll() { return SelectLevel::Instance()->m_ScrollObj.Get(); }

  // Classifies the button and also checks that its parts agree with each other. The EXPECTs do not
  // stop the function, so a half-drawn lock is reported and a Look still comes back.
  static Look LookOf(const BtnLevel& b) {
    const bool stars = b.gameObject()->FindChild("star")->ActiveSelf();
    if (b.isLock) {
      EXPECT_TRUE(b.bgLock->Enabled() && b.imgLock->Enabled());
      EXPECT_FALSE(b.label->gameObject()->ActiveSelf());
      EXPECT_FALSE(b.timeTrans->ActiveSelf());
      return Look::Locked;
    }
    EXPECT_FALSE(b.bgLock->Enabled() || b.imgLock->Enabled());
    EXPECT_EQ(b.label->text, std::to_string(b.order));
    if (stars) return Look::Won;
    return b.bgNotplay->Enabled() ? Look::Next : Look::Open;
  }
  static std::string TimeOf(const BtnLevel& b) { return b.timeTrans->GetComponentInChildren<Text>(true)->text; }
  // Counts the children's own active flags and ignores whether the star node itself is shown, so
  // pair it with LookOf when visibility matters.
  static int StarsShown(const BtnLevel& b) {
    int n = 0;
    for (GameObject* star : b.gameObject()->FindChild("star")->Children()) n += star->ActiveSelf() ? 1 : 0;
    return n;
  }

  /// A press and a release on the button's centre.
  void Click(const BtnLevel& b) {
    const Rect r = UiFrameOf(*b.gameObject()).CanvasRect();
    // The canvas rectangle and the pointer count y from opposite edges. A rectangle with y 100 and
    // height 200 has its centre at 200, so the pointer goes to 1720. The 1920 must stay equal to
    // the screen height given in SetUp.
    const Vec2 at{r.x + r.width / 2, 1920.0f - (r.y + r.height / 2)};
    world.QueueEvent({InputEventType::PointerDown, at});
    world.RunFrame(1.0 / 60);
    world.QueueEvent({InputEventType::PointerUp, at});
    world.RunFrame(1.0 / 60);
  }

  std::map<int, BtnLevel*> buttons;
};

TEST_F(LevelSelectTest, FreshStoreOpensLevelOneOnlyAndShowsTheFirstPage) {
  Open();
  const BtnLevel& first = *buttons[1];
  EXPECT_EQ(LookOf(first), Look::Next);
  EXPECT_EQ(TimeOf(first), TimeText::kNoTime);
  EXPECT_FALSE(first.boderTime->Enabled());
  for (int level = 2; level <= 72; ++level) EXPECT_EQ(LookOf(*buttons[level]), Look::Locked) << level;

  Click(*buttons[2]);
  Click(*buttons[5]);
  EXPECT_EQ(world.ActiveScene(), kLevelScene) << "locked levels ignore clicks";
  EXPECT_EQ(GameValue::Current().LevelOrder, 0);
  Run(0.3);
  EXPECT_EQ(Scroll()->CurrentPage(), 0);

  Click(*buttons[1]);
  EXPECT_EQ(world.ActiveScene(), "Game");
  EXPECT_EQ(GameValue::Current().LevelOrder, 1);
  EXPECT_FALSE(GameSession::Current().isRestart);
}

TEST_F(LevelSelectTest, FinishedFirstChapterOpensLevelThirteenAndTurnsToItsPage) {
  PlayerPrefsX::SetInt("max-level", 12);
  PlayerPrefsX::SetInt("max-chapter", 2);
  for (int level = 1; level <= 12; ++level)
    PlayerPrefsX::SetVector3(store_keys::LevelRecord(level), {float(1 + level % 3), 20.0f + float(level), 0});
  Open();
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(LookOf(*buttons[level]), Look::Won);
    EXPECT_EQ(StarsShown(*buttons[level]), 1 + level % 3);
    EXPECT_EQ(TimeOf(*buttons[level]), std::to_string(20 + level) + ".00 s");
  }
  EXPECT_EQ(LookOf(*buttons[13]), Look::Next);
  for (int level = 14; level <= 72; ++level) EXPECT_EQ(LookOf(*buttons[level]), Look::Locked) << level;

  Run(0.1);
  EXPECT_EQ(Scroll()->CurrentPage(), 0) << "the chapter's page comes 0.2 s after the start";
  Run(0.15);
  EXPECT_EQ(Scroll()->CurrentPage(), 1);
  Run(0.3);
  EXPECT_FLOAT_EQ(Scroll()->Position(), 1.0f);

  Click(*buttons[13]);
  EXPECT_EQ(world.ActiveScene(), "Game");
  EXPECT_EQ(GameValue::Current().LevelOrder, 13);
}

TEST_F(LevelSelectTest, BestTimesAndStarsOfWonLevels) {
  struct Case {
    Vec3 record;
    const char* text;
    int stars;
  };
  const Case cases[] = {
      {{2, 12.345f, 0}, "12.35 s", 2},
      {{3, 7.0f, 0}, "7.00 s", 3},
      {{1, 65.5f, 0}, "1:05.50", 1},
      {{2, 59.995f, 0}, "1:00.00", 2},
  };
  PlayerPrefsX::SetInt("max-level", 4);
  for (int i = 0; i < 4; ++i) PlayerPrefsX::SetVector3(store_keys::LevelRecord(i + 1), cases[i].record);
  Open();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].text);
    const BtnLevel& b = *buttons[i + 1];
    EXPECT_EQ(LookOf(b), Look::Won);
    EXPECT_EQ(TimeOf(b), cases[i].text);
    EXPECT_EQ(StarsShown(b), cases[i].stars);
    EXPECT_EQ(BtnLevel::BestTimeText(cases[i].record.y), cases[i].text);
  }
  EXPECT_EQ(LookOf(*buttons[5]), Look::Next);
}

TEST_F(LevelSelectTest, AWonLevelWithADamagedRecordStaysOpen) {
  PlayerPrefsX::SetInt("max-level", 3);
  PlayerPrefsX::SetVector3(store_keys::LevelRecord(2), {3, 10, 0});
  PlayerPrefsX::Store().SetString("level-2_encryption_check", "00000000000000000000000000000000");
  Open();
  EXPECT_EQ(LookOf(*buttons[2]), Look::Open);
  Click(*buttons[2]);
  EXPECT_EQ(GameValue::Current().LevelOrder, 2);
}

TEST_F(LevelSelectTest, ArrowsShowOnlyWhereThereIsAPageToTurnTo) {
  Open();
  GameObject* canvas = world.Find("Canvas");
  GameObject* previous = canvas->FindChild("BtnPrevious");
  GameObject* next = canvas->FindChild("BtnNext");
  ASSERT_TRUE(previous && next);
  Run(0.3);  // past the move to the chapter's page
  const int pages = Scroll()->PageCount();
  ASSERT_EQ(pages, 6);
  for (int page = 0; page < pages; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(Scroll()->CurrentPage(), page);
    EXPECT_EQ(previous->ActiveSelf(), page > 0);
    EXPECT_EQ(next->ActiveSelf(), page < pages - 1);
    // On the last page the next arrow is hidden, so there is nothing to click. The rectangle is
    // read afresh in each round, and the 0.5 s lets the turn finish before the next checks.
    if (page < pages - 1) {  // turned by the arrow itself, as a player does
      const Rect r = UiFrameOf(*next).CanvasRect();
      const Vec2 at{r.x + r.width / 2, 1920.0f - (r.y + r.height / 2)};
      world.QueueEvent({InputEventType::PointerDown, at});
      world.RunFrame(1.0 / 60);
      world.QueueEvent({InputEventType::PointerUp, at});
      Run(0.5);
    }
  }
  // Valid pages run from 0 to 5, so asking for 6 must be refused; the frame after it shows that
  // the refusal did not bring the arrow back.
  EXPECT_FALSE(Scroll()->GoToPage(pages));
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(next->ActiveSelf());
}

TEST_F(LevelSelectTest, EveryChapterPageLeadsToShippedLevels) {
  PlayerPrefsX::SetInt("max-level", Constants::MAX_LEVEL);  // as the unlock-all cheat leaves them
  PlayerPrefsX::SetInt("max-chapter", 7);
  for (int level = 1; level <= Constants::MAX_LEVEL; ++level) {
    SCOPED_TRACE(level);
    Open();
    const int page = (level - 1) / Constants::CHAPTER_DIVIDE_FACTOR;
    ASSERT_TRUE(Scroll()->SetPage(page));
    Run(0.3);  // past the move to the chapter's page, which does not exist after the last level
    ASSERT_EQ(Scroll()->CurrentPage(), page);
    Click(*buttons[level]);
    ASSERT_EQ(world.ActiveScene(), "Game");
    EXPECT_EQ(GameValue::Current().LevelOrder, level);
    const std::optional<std::string> text = Resources::LoadText(std::string(Constants::PATH_LEVELS) + std::to_string(level));
    ASSERT_TRUE(text) << "no level file";
    EXPECT_TRUE(ModelLevel::LoadLevelText(*text, level));
  }
}

TEST_F(LevelSelectTest, PagesOutsideTheScrollAreIgnoredAndTheAKeyShowsTheChapterPage) {
  PlayerPrefsX::SetInt("max-level", 72);
  PlayerPrefsX::SetInt("max-chapter", 7);  // after the last level: page 6 of six
  Open();
  Run(0.5);
  EXPECT_EQ(Scroll()->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(Scroll()->Position(), 0.0f);

  // This field holds the zero-based page, unlike the stored max-chapter, so 3 leads to page 3. One
  // frame is enough because CurrentPage does not wait for the slide.
  SelectLevel::Instance()->chapter = 3;
  world.QueueEvent({InputEventType::KeyDown, {}, Key::A});
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Scroll()->CurrentPage(), 3);
}

TEST_F(LevelSelectTest, EachWheelNotchTurnsOnePageAndStopsAtTheEnds) {
  Open();
  Run(0.5);
  const int last = Scroll()->PageCount() - 1;
  // The third turn below expects page 2, so the scroll needs at least three pages.
  ASSERT_GT(last, 1);
  struct Turn {
    Vec2 wheel;  // notches: y away from the user, x to the right
    int page;
  };
  // The turns form a chain, each starting on the page where the one before it ended, so changing
  // or moving a row affects the rows after it.
  const Turn turns[] = {
      {{0, 1}, 0},      // up on the first page: nowhere to go
      {{0, -1}, 1},     // down: the next page
      {{0, -1}, 2},
      {{0, 1}, 1},      // up: back one
      {{1, 0}, 2},      // a sideways wheel: right is the next
      {{0, -40}, last}, // a long spin stops on the last page
      {{0, -1}, last},
      {{0, 40}, 0},
  };
  for (const Turn& t : turns) {
    InputEvent e{InputEventType::Wheel};
    e.wheel = t.wheel;
    world.QueueEvent(e);
    Run(0.5);
    EXPECT_EQ(Scroll()->CurrentPage(), t.page) << "wheel " << t.wheel.x << ", " << t.wheel.y;
  }
}

TEST(LevelGrid, AnArrowLeadsToTheNextOpenLevelThatWay) {
  using Move = SelectLevel::GridMove;
  const SelectLevel::Grid grid{72, 12, 3};
  struct Case {
    int from;
    Move move;
    int lastOpen;  // levels above it are locked
    int to;        // 0: none that way
  };
  const Case cases[] = {
      {4, Move::Right, 72, 5},   // along the row, not to the next page
      {6, Move::Right, 72, 16},  // the page's right edge: the next page, same row
      {16, Move::Left, 72, 6},
      {13, Move::Left, 72, 3},
      {1, Move::Down, 72, 4},
      {5, Move::Up, 72, 2},
      {1, Move::Left, 72, 0},    // the first page's left edge
      {72, Move::Right, 72, 0},  // the last page's right edge
      {3, Move::Up, 72, 0},      // the top row
      {12, Move::Down, 72, 0},   // the bottom row
      {2, Move::Down, 4, 0},     // 5, 8 and 11 locked
      {1, Move::Right, 2, 2},
      {2, Move::Right, 2, 0},    // 3, then the next page's 13 and 14, all locked
      {15, Move::Right, 15, 0},
      {24, Move::Left, 30, 23},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SelectLevel::GridTarget(c.from, c.move, grid, [&](int order) { return order <= c.lastOpen; }), c.to)
        << "from " << c.from << " move " << static_cast<int>(c.move) << " open to " << c.lastOpen;
  // A locked level in the middle is passed over too.
  EXPECT_EQ(SelectLevel::GridTarget(1, Move::Right, grid, [](int order) { return order != 2; }), 3);
}

TEST_F(LevelSelectTest, TheFocusStartsOnTheNextLevelAndTheArrowsWalkTheGrid) {
  PlayerPrefsX::SetInt("max-level", 14);
  PlayerPrefsX::SetInt("max-chapter", 2);
  Open();
  auto key = [this](Key k) {
    world.QueueEvent({InputEventType::KeyDown, {}, k});
    world.RunFrame(1.0 / 60);
    world.QueueEvent({InputEventType::KeyUp, {}, k});
    Run(0.5);
  };
  auto focusedLevel = [this] {
    const Selectable* s = world.System<UiSystem>().Focus().Focused();
    const BtnLevel* level = s != nullptr ? s->gameObject()->GetComponent<BtnLevel>() : nullptr;
    return level != nullptr ? level->order : 0;
  };
  Run(0.5);
  key(Key::Tab);
  EXPECT_EQ(focusedLevel(), 15) << "the next level to play, on its chapter's page";
  struct Step {
    Key key;
    int level;
    int page;
  };
  const Step steps[] = {
      {Key::Right, 15, 1},  // 25 and on are locked: the focus and the page stay
      {Key::Down, 15, 1},   // 18, 21, 24 locked
      {Key::Left, 14, 1}, {Key::Left, 13, 1},
      {Key::Left, 3, 0},    // over the page's left edge
      {Key::Down, 6, 0},    {Key::Right, 6, 0}, {Key::Left, 5, 0},
      {Key::Up, 2, 0},      {Key::Right, 3, 0},
      {Key::Right, 13, 1},  // over the right edge
  };
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(focusedLevel(), s.level) << "after key " << static_cast<int>(s.key);
    EXPECT_EQ(Scroll()->CurrentPage(), s.page) << "after key " << static_cast<int>(s.key);
  }
  // Tab passes the locked levels by.
  for (int i = 0; i < 30; ++i) {
    key(Key::Tab);
    const int level = focusedLevel();
    EXPECT_TRUE(level == 0 || level <= 15) << "Tab reached locked level " << level;
  }
}

}  // namespace

namespace {
// A level with a kept best run shows its watch button, which asks for that replay to be watched (as a
// file dropped on the window would); the others show none.
TEST_F(LevelSelectTest, TheWatchButtonShowsOnLevelsWithAKeptBestRunAndAsksToWatchIt) {
  ReplayFile best;
  best.game = "0.1.0";
  best.level = 3;
  best.levelSha256 = std::string(64, 'c');
  best.launches = {{{225.0f, 100.0f}, 0}};
  best.claim = {ReplayFile::Outcome::Win, 0.5f, 3};
  std::string error;
  ASSERT_TRUE(ReplayShelf::KeepBest(best, error)) << error;
  Open();
  GameObject* watch3 = buttons[3]->gameObject()->FindChild("Watch");
  GameObject* watch4 = buttons[4]->gameObject()->FindChild("Watch");
  ASSERT_NE(watch3, nullptr);
  ASSERT_NE(watch4, nullptr);
  EXPECT_TRUE(watch3->ActiveSelf());
  EXPECT_FALSE(watch4->ActiveSelf());
  world.TakeDroppedFiles();
  watch3->GetComponent<Button>()->onClick.Invoke();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.TakeDroppedFiles(), std::vector<std::string>{ReplayShelf::BestPath(3)});
  std::filesystem::remove(ReplayShelf::BestPath(3));
}
}  // namespace
