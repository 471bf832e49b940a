// The paging scroll: drags follow the pointer and snap to the nearest page, swipes turn one page, a
// drag never clicks the button it began on, and pages move by call and by the arrow keys.
#include "platform/ui/paged_scroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/world.h"

namespace {

// Drives a three-page scroll with drags, swipes, calls and arrow keys, and reads back its page,
// its position, the pages it reported and the clicks on the pages' buttons. Time moves by a fixed
// 1/60 s a frame and each pointer event takes one frame, so the number of steps in a drag sets its
// speed, and with it whether it counts as a swipe. CurrentPage() gives the target as soon as it is
// chosen, while Position() eases towards it, so tests settle before they check the position.
class PagedScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Set(1080, 1920);
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = world.CreateGameObject("Scroll", canvas);
    view->AddComponent<RectTransform>()->Stretch();
    scroll = view->AddComponent<PagedScroll>();
    GameObject* content = world.CreateGameObject("Content", view);
    content->AddComponent<RectTransform>()->Stretch();
    scroll->content = content;
    GameObject* dots = world.CreateGameObject("Dots", canvas);
    dots->AddComponent<RectTransform>();
    for (int i = 0; i < 3; ++i) {
      GameObject* page = world.CreateGameObject("Page" + std::to_string(i), content);
      page->AddComponent<RectTransform>();
      GameObject* b = world.CreateGameObject("Button", page);
      b->AddComponent<RectTransform>()->SetSizeDelta({400, 400});  // centred on its page
      b->AddComponent<Image>();
      // `i` is captured by value, so each button reports its own page.
      b->AddComponent<Button>()->onClick.AddListener([this, i] { clicks.push_back(i); });
      // The dots must not be raycast targets, or they could take a press meant for the pages.
      world.CreateGameObject("Dot", dots)->AddComponent<Image>()->raycastTarget = false;
    }
    scroll->pageDots = dots;
    scroll->dotSprite = "dot";
    scroll->activeDotSprite = "dot-on";
    scroll->onPageChanged.AddListener([this](int page) { changes.push_back(page); });
    // One frame with all the parts in place, so the tests start from a scroll that has already
    // run.
    Frame();
  }

  void Frame() { world.RunFrame(1.0 / 60); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The default y is the middle of the screen, where the buttons lie: each is 400 units square and
  // centred on its page.
  void Send(InputEventType type, float x, float y = 960) {
    world.QueueEvent({type, {x, y}});
    Frame();
  }
  /// Presses at `from`, moves to `to` in `frames` even steps, then releases there.
  void Drag(float from, float to, int frames) {
    Send(InputEventType::PointerDown, from);
    // The last move lands exactly on `to`, so the release adds no movement.
    for (int i = 1; i <= frames; ++i) Send(InputEventType::PointerMove, from + (to - from) * float(i) / float(frames));
    Send(InputEventType::PointerUp, to);
  }
  void Settle() { Frames(30); }  // longer than the snap

  World world;
  PagedScroll* scroll = nullptr;
  std::vector<int> clicks;
  std::vector<int> changes;
};

TEST_F(PagedScrollTest, ASlowDragSnapsToTheNearestPage) {
  struct Case {
    const char* what;
    int startPage;
    float from, to;
    int expected;
  };
  // A page is 1080 units wide, so half of it is 540. From 900 to 400 is 500 units, or 0.46 of a
  // page, and goes back; from 900 to 250 is 650, or 0.60, and goes on.
  const Case cases[] = {
      {"under half a page left: back", 0, 900, 400, 0},
      {"over half a page left: the next", 0, 900, 250, 1},
      {"begun on a button: the next, no click", 0, 600, 0, 1},
      {"over half a page right: the previous", 2, 150, 800, 1},
      {"past the first page: held at it", 0, 200, 1000, 0},
      {"past the last page: held at it", 2, 1000, 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetPage jumps without easing, so the drag can begin at once. It also returns true for the
    // page already shown, as in the first row.
    ASSERT_TRUE(scroll->SetPage(c.startPage));
    Drag(c.from, c.to, 90);  // about 430 canvas units a second at most: no swipe
    EXPECT_FALSE(scroll->IsDragging());
    EXPECT_EQ(scroll->CurrentPage(), c.expected);
    Settle();
    EXPECT_FLOAT_EQ(scroll->Position(), float(c.expected));
    // The content moves left as the page number rises: page 2 stands at x -2160.
    EXPECT_FLOAT_EQ(scroll->content->LocalPosition().x, -1080.0f * float(c.expected));
  }
  EXPECT_TRUE(clicks.empty()) << "a drag over a button never clicks it";
}

TEST_F(PagedScrollTest, AFastShortSwipeTurnsOnePageAndStopsAtTheEnds) {
  // 150 units are 0.14 of a page, far less than half, so it is the speed of about 3000 units a
  // second that turns the page.
  Drag(700, 550, 3);  // 150 units in 0.05 s
  EXPECT_EQ(scroll->CurrentPage(), 1);
  Settle();
  EXPECT_FLOAT_EQ(scroll->Position(), 1.0f);
  Drag(700, 550, 3);
  // Begins while the snap to page 2 is still running. The target is already the last page, so
  // nothing is reported and the list below has a single 2.
  Drag(700, 550, 3);  // from the last page: nowhere further
  Settle();
  EXPECT_EQ(scroll->CurrentPage(), 2);
  Drag(300, 450, 3);  // the other way
  Settle();
  EXPECT_EQ(scroll->CurrentPage(), 1);
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 1}));
}

TEST_F(PagedScrollTest, ATapClicksButAMoveUnderTheThresholdStaysATap) {
  Send(InputEventType::PointerDown, 540);
  Send(InputEventType::PointerUp, 540);
  Send(InputEventType::PointerDown, 540);
  // Ten units are too few to start a drag, so the release still clicks page 0's button.
  Send(InputEventType::PointerMove, 550);  // below the drag threshold
  Send(InputEventType::PointerUp, 550);
  EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
  EXPECT_EQ(scroll->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(scroll->Position(), 0.0f);
}

TEST_F(PagedScrollTest, APressOnSomethingOverThePagesDoesNotDrag) {
  // Parented to the canvas after the scroll, so its image lies over the pages and takes the press.
  // The 800 unit drag below would otherwise be long enough to turn a page.
  GameObject* popup = world.CreateGameObject("Popup", scroll->gameObject()->Parent());
  popup->AddComponent<RectTransform>()->Stretch();
  popup->AddComponent<Image>();
  Frame();
  Drag(900, 100, 20);
  Settle();
  EXPECT_EQ(scroll->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(scroll->Position(), 0.0f);
}

TEST_F(PagedScrollTest, GoToPageEasesThereAndIgnoresPagesItLacks) {
  // Three pages are numbered 0 to 2. A number outside that returns false and starts neither a snap
  // nor a report.
  EXPECT_FALSE(scroll->GoToPage(3));
  EXPECT_FALSE(scroll->GoToPage(-1));
  EXPECT_FALSE(scroll->IsSnapping());
  EXPECT_TRUE(changes.empty());

  ASSERT_TRUE(scroll->GoToPage(2));
  EXPECT_EQ(scroll->CurrentPage(), 2);
  Frames(5);
  EXPECT_GT(scroll->Position(), 0.5f);
  EXPECT_LT(scroll->Position(), 2.0f);
  Frames(15);  // 0.25 s in all
  EXPECT_FLOAT_EQ(scroll->Position(), 2.0f);
  EXPECT_FALSE(scroll->IsSnapping());
  // The scroll passes page 1 on the way, but the target alone is reported, and once.
  EXPECT_EQ(changes, std::vector<int>{2});

  // Dots match pages by their order among the children.
  const auto& dots = scroll->pageDots->Children();
  EXPECT_EQ(dots[0]->GetComponent<Image>()->sprite, "dot");
  EXPECT_EQ(dots[2]->GetComponent<Image>()->sprite, "dot-on");

  // Paused game clock: the pages still move.
  Time::SetTimeScale(0.0f);
  scroll->GoToPage(0);
  Settle();
  EXPECT_FLOAT_EQ(scroll->Position(), 0.0f);
}

TEST_F(PagedScrollTest, ArrowKeysChangeThePage) {
  auto key = [this](Key k) {
    world.QueueEvent({InputEventType::KeyDown, {}, k});
    Frame();
    world.QueueEvent({InputEventType::KeyUp, {}, k});
    Frame();
  };
  key(Key::Right);
  key(Key::Right);
  // Already on the last page, so this press has no effect and the Left that follows leads to page
  // 1.
  key(Key::Right);
  EXPECT_EQ(scroll->CurrentPage(), 2);
  key(Key::Left);
  EXPECT_EQ(scroll->CurrentPage(), 1);
  scroll->arrowKeys = false;
  // With the flag still on, this would go to page 0.
  key(Key::Left);
  EXPECT_EQ(scroll->CurrentPage(), 1);
}

}  // namespace
