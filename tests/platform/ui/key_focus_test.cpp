// The keyboard's focus over a canvas's controls, the controls' looks, and the hover's hit test that
// runs only when the pointer or the UI changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace {

// Builds controls on one canvas, feeds key and pointer events through a headless backend, and
// reads back which control has the focus, which buttons clicked and how many hover tests were run.
// Events are queued and take effect when a frame runs, so the helpers queue and then step the
// world. State that is read straight from a control or from Focus() can change without a frame,
// and some tests rely on that. Tests share no state but the global screen size, which is set anew
// for each of them.
class KeyFocusTest : public ::testing::Test {
 protected:
  // The screen is global, so it is set to the backend's size before the canvas is made. The canvas
  // has no scaler, so one canvas unit is one pixel and the tests can reckon in plain numbers.
  KeyFocusTest() {
    Screen::Set(1080, 1920);
    GameObject* o = world.CreateGameObject("Canvas");
    o->AddComponent<RectTransform>();
    canvas = o->AddComponent<Canvas>();
  }

  // A node whose rectangle is `r` on the canvas (canvas units, y up).
  GameObject* Node(const char* name, Rect r, GameObject* parent = nullptr) {
    GameObject* o = world.CreateGameObject(name, parent != nullptr ? parent : canvas->gameObject());
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors at the parent's lower-left corner the offsets are plain corner coordinates
    // in the parent's space. Under a parent other than the canvas `r` is therefore relative: y 400
    // in a page that begins at y 1000 is y 1400 on the canvas.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->offsetMin = {r.x, r.y};
    rt->offsetMax = {r.x + r.width, r.y + r.height};
    return o;
  }
  Button* MakeButton(const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject* o = Node(name.c_str(), r, parent);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    // The name is captured by value, because the argument is often a temporary that is gone long
    // before the click.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // One full key stroke in two frames, down in the first and up in the second, so that repeated
  // calls count as separate presses. Shift goes down before the key and comes up after it, which
  // keeps it held for the whole stroke. This method hides the enum of the same name inside the
  // class, hence `::Key`.
  void Key(::Key key, bool shift = false) {
    if (shift) backend.Queue({InputEventType::KeyDown, {}, ::Key::Shift});
    backend.Queue({InputEventType::KeyDown, {}, key});
    RunFrames(world, backend, 1);
    backend.Queue({InputEventType::KeyUp, {}, key});
    if (shift) backend.Queue({InputEventType::KeyUp, {}, ::Key::Shift});
    RunFrames(world, backend, 1);
  }
  void MoveTo(float x, float y) {  // canvas units
    // Events carry screen pixels with y down, so the height is flipped: canvas y 1550 is sent as
    // 370.
    backend.Queue({InputEventType::PointerMove, {x, 1920 - y}});
    RunFrames(world, backend, 1);
  }
  UiSystem& Ui() { return world.System<UiSystem>(); }
  std::string FocusedName() {
    Selectable* s = Ui().Focus().Focused();
    return s != nullptr ? s->gameObject()->Name() : "";
  }

  // Members are built before the constructor's body runs, so the world is there when the body
  // creates the canvas.
  HeadlessBackend backend{1080, 1920};
  World world;
  Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(KeyFocusTest, TabVisitsTheShownControlsInReadingOrderAndWraps) {
  // Two rows, listed out of order; the second row's items sit a little off each other's line.
  MakeButton("c", {100, 1000, 200, 100});
  // The centres of b and a are at y 1550 and 1530. That 20 unit step still counts as one row, so x
  // decides and a comes first; sorting by height alone would give b before a.
  MakeButton("b", {700, 1500, 200, 100});
  MakeButton("a", {100, 1480, 200, 100});
  MakeButton("d", {700, 1010, 200, 100});
  MakeButton("hidden", {400, 1500, 200, 100})->gameObject()->SetActive(false);
  MakeButton("disabled", {400, 1000, 200, 100})->interactable = false;
  // Begins at x 1300, beyond the canvas's width of 1080, so no part of it shows.
  MakeButton("offscreen", {1300, 1500, 200, 100});
  MakeButton("covered", {100, 200, 200, 100});
  // Spans (0, 100) to (500, 400) and comes later among the siblings, so it lies over the whole of
  // "covered", which reaches from (100, 200) to (300, 300).
  Node("cover", {0, 100, 500, 300})->AddComponent<Image>();
  Node("label", {400, 200, 200, 100})->AddComponent<Image>()->raycastTarget = false;  // not a control

  RunFrames(world, backend, 1);
  EXPECT_EQ(FocusedName(), "") << "nothing is focused before a key";
  EXPECT_EQ(Ui().Focus().Ring(), nullptr);

  std::vector<std::string> seen;
  // Four controls can be reached, so the fifth Tab has to wrap to the first.
  for (int i = 0; i < 5; ++i) {
    Key(Key::Tab);
    seen.push_back(FocusedName());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d", "a"}));
  Key(Key::Tab, true);
  EXPECT_EQ(FocusedName(), "d") << "Shift+Tab steps back over the start";

  // The first key from nothing: Shift+Tab picks the last.
  Ui().Focus().SetFocus(nullptr);
  Key(Key::Tab, true);
  EXPECT_EQ(FocusedName(), "d");
}

TEST_F(KeyFocusTest, ArrowsMoveToTheNearestControlThatWayAndStopAtTheEdge) {
  // A 2 x 2 grid and a wide button below it.
  MakeButton("tl", {100, 1500, 200, 100});
  MakeButton("tr", {500, 1500, 200, 100});
  MakeButton("bl", {100, 1200, 200, 100});
  MakeButton("br", {500, 1200, 200, 100});
  MakeButton("wide", {300, 800, 600, 100});
  RunFrames(world, backend, 1);
  struct Step {
    ::Key key;
    const char* expected;
  };
  // Each step starts from the focus the step before left, so the rows cannot be reordered. The
  // wide button's centre is at x 600, the same as br's, while bl's is at 200; that is why Down
  // from br and Up from the wide button lead to each other.
  const Step steps[] = {
      {Key::Right, "tl"},  // the first key picks the first
      {Key::Right, "tr"}, {Key::Right, "tr"},  // nothing further right
      {Key::Down, "br"},   {Key::Down, "wide"}, {Key::Down, "wide"},
      {Key::Up, "br"},     {Key::Left, "bl"},   {Key::Up, "tl"},    {Key::Up, "tl"},
  };
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(FocusedName(), s.expected) << "after key " << static_cast<int>(s.key);
  }
  Ui().Focus().SetFocus(nullptr);
  // The grid is still in place, and the wide button is the last in reading order. Right picked the
  // first control from nothing, so the direction of the first key decides which end is taken.
  Key(Key::Up);
  EXPECT_EQ(FocusedName(), "wide") << "Up from nothing picks the last";
}

TEST_F(KeyFocusTest, EnterAndSpacePressTheFocusedControlOnce) {
  MakeButton("a", {100, 1500, 200, 100});
  MakeButton("b", {500, 1500, 200, 100});
  GameObject* t = Node("toggle", {100, 1000, 200, 100});
  t->AddComponent<Image>();
  auto* toggle = t->AddComponent<Toggle>();
  RunFrames(world, backend, 1);

  // Enter must not give the focus either: the two Tabs that follow reach b by way of a, and would
  // end on the toggle had Enter already focused a.
  Key(Key::Enter);
  EXPECT_TRUE(clicks.empty()) << "Enter with nothing focused presses nothing";
  Key(Key::Tab);
  Key(Key::Tab);
  Key(Key::Enter);
  EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));
  Key(Key::Space);
  EXPECT_EQ(clicks, (std::vector<std::string>{"b", "b"}));
  RunFrames(world, backend, 3);
  EXPECT_EQ(clicks.size(), 2u) << "a held key presses once";

  Key(Key::Tab);
  ASSERT_EQ(Ui().Focus().Focused(), toggle);
  // The toggle starts on, so one press leaves it off and a second would turn it on again.
  Key(Key::Space);
  EXPECT_FALSE(toggle->IsOn());
  toggle->interactable = false;
  RunFrames(world, backend, 1);
  // It is off by now, so a press that got through would turn it on and fail the check below.
  Key(Key::Space);
  EXPECT_FALSE(toggle->IsOn()) << "a control made non-interactable is not pressed";
}

TEST_F(KeyFocusTest, TheRingShowsOnlyAfterAKeyAndThePointerHidesIt) {
  Button* a = MakeButton("a", {100, 1500, 200, 100});
  Button* b = MakeButton("b", {500, 1500, 200, 100});
  MoveTo(150, 1550);
  MoveTo(550, 1550);
  // Down and up in the same frame still make a click, as the events are handled one after the
  // other.
  backend.Queue({InputEventType::PointerDown, {550, 1920 - 1550}});
  backend.Queue({InputEventType::PointerUp, {550, 1920 - 1550}});
  RunFrames(world, backend, 1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));
  EXPECT_EQ(Ui().Focus().Ring(), nullptr) << "a pointer-only player never gets a ring";

  // The pointer rests on empty canvas from here, so the ring that follows comes from the key
  // alone.
  MoveTo(900, 200);  // off both
  Key(Key::Tab);
  ASSERT_TRUE(a->IsFocused());
  GameObject* ring = Ui().Focus().Ring();
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->ActiveInHierarchy());
  EXPECT_EQ(ring->GetComponent<Image>()->sprite, KeyFocus::kRingSprite);
  // The ring stands out from the control by one margin on each side: the left edge moves out by m
  // and the width grows by 2 * m.
  const Rect r = ring->GetComponent<RectTransform>()->CanvasRect();
  const float m = KeyFocus::kRingMargin;
  EXPECT_NEAR(r.x, 100 - m, 1e-3f);
  EXPECT_NEAR(r.width, 200 + 2 * m, 1e-3f);
  EXPECT_EQ(canvas->gameObject()->Children().back(), ring) << "drawn over everything on the canvas";

  // It follows the control when it moves.
  a->gameObject()->SetLocalPosition({0, -100, 0});
  // The ring is placed while a frame runs, so the new position shows after one. The control's
  // lower edge goes from 1500 to 1400.
  RunFrames(world, backend, 1);
  EXPECT_NEAR(ring->GetComponent<RectTransform>()->CanvasRect().y, 1400 - m, 1e-3f);

  MoveTo(150, 1450);  // over the focused one: the focus stays
  EXPECT_TRUE(a->IsFocused());
  MoveTo(550, 1550);  // over another: the pointer takes over
  EXPECT_FALSE(a->IsFocused());
  EXPECT_EQ(Ui().Focus().Focused(), nullptr);
  // The ring is switched off and not destroyed, so the pointer taken above can still be read.
  EXPECT_FALSE(ring->ActiveInHierarchy());
  EXPECT_TRUE(b->IsHovered());
}

TEST_F(KeyFocusTest, AFocusedControlThatGoesAwayHandsTheFocusToItsNeighbour) {
  GameObject* page = Node("page", {0, 1000, 1080, 800});
  // Placed in the page's space: its lower edge at y 1000 puts a and b at y 1400 on the canvas.
  Button* a = MakeButton("a", {100, 400, 200, 100}, page);
  MakeButton("b", {500, 400, 200, 100}, page);
  MakeButton("home", {100, 100, 200, 100});  // nearer to a, but outside the page
  RunFrames(world, backend, 1);
  Key(Key::Tab);
  ASSERT_EQ(FocusedName(), "a");
  a->gameObject()->SetActive(false);
  RunFrames(world, backend, 1);
  EXPECT_EQ(FocusedName(), "b") << "the same group comes first";

  // A panel over the screen takes the focus to its own button.
  GameObject* panel = Node("panel", {0, 0, 1080, 1920});
  // The image fills the screen and comes after the page and "home" among the siblings, so it
  // covers their buttons. The close button is the panel's child and lies over it.
  panel->AddComponent<Image>();
  MakeButton("close", {400, 900, 200, 100}, panel);
  RunFrames(world, backend, 1);
  EXPECT_EQ(FocusedName(), "close");
  // With a single control in reach, Tab wraps round to the same one.
  Key(Key::Tab);
  EXPECT_EQ(FocusedName(), "close") << "the covered screen is out of reach";
  panel->SetActive(false);
  RunFrames(world, backend, 1);
  // b had the focus before the panel came up and, with a still hidden, is also the first in
  // reading order.
  EXPECT_EQ(FocusedName(), "b");
}

TEST_F(KeyFocusTest, APreferredControlOrAStartScopeTakesTheFirstKey) {
  MakeButton("top", {100, 1500, 200, 100});
  GameObject* row = Node("row", {0, 500, 1080, 200});
  MakeButton("r1", {100, 50, 200, 100}, row);
  Button* r2 = MakeButton("r2", {500, 50, 200, 100}, row);
  Ui().Focus().AddStartScope(row);
  RunFrames(world, backend, 1);
  // Left from nothing picks the last control, and the start scope narrows the choice to the row,
  // hence r2 and not r1.
  Key(Key::Left);
  EXPECT_EQ(FocusedName(), "r2");
  Key(Key::Up);
  EXPECT_EQ(FocusedName(), "top") << "from there the whole screen is reachable";
  Ui().Focus().SetFocus(nullptr);
  row->SetActive(false);
  RunFrames(world, backend, 1);
  // With the row hidden, "top" is the one control left to start from.
  Key(Key::Tab);
  EXPECT_EQ(FocusedName(), "top") << "a hidden scope is passed over";

  // A new screen: the focus carried over lands on its preferred control once there is one.
  row->SetActive(true);
  Button* gone = MakeButton("gone", {500, 1500, 200, 100});
  Ui().Focus().SetFocus(gone);
  // A destroyed control is treated unlike a hidden one: the focus goes to the start scope's first
  // control, r1, although "top" stands much nearer to where this one was.
  world.Destroy(gone->gameObject());
  RunFrames(world, backend, 2);
  EXPECT_EQ(FocusedName(), "r1") << "no preferred control yet: where the first key would start";
  // No frame runs before the check, so Prefer moves a carried-over focus at once.
  Ui().Focus().Prefer(r2);
  EXPECT_EQ(FocusedName(), "r2");
  Key(Key::Left);
  Ui().Focus().Prefer(r2);
  EXPECT_EQ(FocusedName(), "r1") << "once a key moved it, the focus stays the player's";
}

TEST_F(KeyFocusTest, ControlLooksFollowTheirState) {
  Button* b = MakeButton("b", {100, 1500, 200, 100});
  GameObject* t = Node("toggle", {500, 1500, 200, 100});
  t->AddComponent<Image>();
  auto* toggle = t->AddComponent<Toggle>();
  RunFrames(world, backend, 1);
  // Look() is asked anew at each call, so a check sees the state as it is at that moment.
  auto scale = [&] { return b->Look().scale; };
  EXPECT_EQ(scale(), 1.0f) << "at rest";
  MoveTo(150, 1550);
  EXPECT_EQ(scale(), Selectable::kHoverScale) << "hovered";
  // Hovering changes the size and leaves the tint alone; pressing below changes both.
  EXPECT_EQ(b->Look().tint.r, 1.0f);
  backend.Queue({InputEventType::PointerDown, {150, 1920 - 1550}});
  RunFrames(world, backend, 1);
  EXPECT_EQ(scale(), Selectable::kPressedScale) << "pressed";
  EXPECT_LT(b->Look().tint.r, 1.0f);
  backend.Queue({InputEventType::PointerUp, {150, 1920 - 1550}});
  RunFrames(world, backend, 1);
  // The pointer leaves first, so the larger size after Tab can come from the focus alone.
  MoveTo(900, 200);
  EXPECT_EQ(scale(), 1.0f) << "left";
  Key(Key::Tab);
  EXPECT_EQ(scale(), Selectable::kHoverScale) << "focused";
  // No frame runs before the checks. Being disabled wins over the focus the button still had, so
  // its size falls back to 1.
  b->interactable = false;
  EXPECT_EQ(scale(), 1.0f);
  EXPECT_LT(b->Look().tint.a, 1.0f) << "disabled greys out";
  EXPECT_EQ(toggle->Look().tint.r, 1.0f);
  toggle->SetIsOn(false);
  EXPECT_LT(toggle->Look().tint.r, 1.0f) << "a toggle that is off dims";
}

TEST_F(KeyFocusTest, TheHoverIsTestedAgainOnlyWhenThePointerOrTheUiChanged) {
  Button* a = MakeButton("a", {100, 1500, 200, 100});
  Button* b = MakeButton("b", {500, 1500, 200, 100});
  GameObject* label = Node("label", {0, 0, 30, 30}, a->gameObject());  // a corner away from the pointer
  label->AddComponent<Image>();
  // Off any canvas until a row puts it on.
  GameObject* cover = Node("cover", {0, 1400, 1080, 300}, world.CreateGameObject("shelf"));
  cover->AddComponent<Image>();
  // Drawn over a, but takes no press until a row makes it.
  GameObject* pop = Node("pop", {100, 1500, 200, 100});
  pop->AddComponent<Image>()->raycastTarget = false;
  MoveTo(150, 1550);
  ASSERT_TRUE(a->IsHovered());
  // Taken once the hover has settled on a; the resting frames and the harmless changes below are
  // all measured against it.
  const uint64_t before = Ui().HoverTests();
  RunFrames(world, backend, 30);
  EXPECT_EQ(Ui().HoverTests(), before) << "nothing moved";
  // The playfield moving, a part that takes no press popping, and UI values set to what they are or
  // set and set back (the UI is looked at again, and found the same) change nothing the test reads.
  GameObject* ball = world.CreateGameObject("ball");
  for (int i = 0; i < 10; ++i) {
    ball->SetLocalPosition({static_cast<float>(i), 0, 0});
    // The pop grows to 1.9 times its size right under the pointer, yet asks for no test as it is
    // not a raycast target.
    pop->SetLocalScale({1.0f + 0.1f * static_cast<float>(i), 1.0f + 0.1f * static_cast<float>(i), 1});
    ball->SetActive(i % 2 == 0);
    a->gameObject()->GetComponent<RectTransform>()->offsetMin = {100, 1500};
    a->gameObject()->SetLocalScale({1, 1, 1});
    // Set and set back before the frame runs, so the frame finds the same value as before.
    a->interactable = false;
    a->interactable = true;
    RunFrames(world, backend, 1);
  }
  EXPECT_EQ(Ui().HoverTests(), before) << "nothing in the UI changed";

  {
    // The block limits the counter's life to these ten frames, so the set-up of the table below is
    // not counted.
    AllocationCounter allocations;
    RunFrames(world, backend, 10);
    EXPECT_EQ(allocations.Count(), 0) << "a resting hover allocates nothing";
  }

  // Each change the hit test reads is seen, once.
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool aHovered, bHovered;
  };
  // The rows run in order on one scene, each starting from what the last one left, with the
  // pointer resting at (150, 1550). For example, a scaled to 0.2 about its centre at x 200 reaches
  // from 180 to 220, which uncovers b below it. The rows on interactable and on sortingOrder
  // expect a new test with the same result, since both are read by the test. After the screen
  // turns, the canvas is 1080 high and the controls at y 1500 are above its top.
  const Change changes[] = {
      {"b moves under the pointer", [&] { b->gameObject()->SetLocalPosition({-400, 0, 0}); }, false, true},
      {"b is hidden", [&] { b->gameObject()->SetActive(false); }, true, false},
      {"a is disabled", [&] { a->SetEnabled(false); }, false, false},
      {"a is enabled again", [&] { a->SetEnabled(true); }, true, false},
      {"a is resized away", [&] { a->gameObject()->GetComponent<RectTransform>()->offsetMax = {120, 1520}; }, false, false},
      {"a grows back under its label", [&] { a->gameObject()->GetComponent<RectTransform>()->offsetMax = {300, 1600}; }, true, false},
      {"b is shown again, over a", [&] { b->gameObject()->SetActive(true); }, false, true},
      {"b goes below a", [&] { b->gameObject()->SetAsFirstSibling(); }, true, false},
      {"a shrinks about its pivot, away from the pointer", [&] { a->gameObject()->SetLocalScale({0.2f, 0.2f, 1}); }, false, true},
      {"a grows back", [&] { a->gameObject()->SetLocalScale({1, 1, 1}); }, true, false},
      {"a cover is put on the canvas", [&] { cover->SetParent(canvas->gameObject(), false); }, false, false},
      {"the cover stops taking the pointer", [&] { cover->GetComponent<Image>()->raycastTarget = false; }, true, false},
      {"the cover takes it again", [&] { cover->GetComponent<Image>()->raycastTarget = true; }, false, false},
      {"the cover is taken off the canvas", [&] { cover->SetParent(nullptr, false); }, true, false},
      {"a is no longer interactable", [&] { a->interactable = false; }, true, false},
      {"the canvas is put in front", [&] { canvas->sortingOrder = 3; }, true, false},
      {"the pop starts taking presses", [&] { pop->GetComponent<Image>()->raycastTarget = true; }, false, false},
      {"the pop shrinks away from the pointer", [&] { pop->SetLocalScale({0.1f, 0.1f, 1}); }, true, false},
      {"the screen turns", [&] { Screen::Set(1920, 1080); }, false, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const uint64_t tests = Ui().HoverTests();
    c.apply();
    // The first frame after the change runs the one test; the other four must add none.
    RunFrames(world, backend, 5);
    EXPECT_EQ(Ui().HoverTests(), tests + 1);
    EXPECT_EQ(a->IsHovered(), c.aHovered);
    EXPECT_EQ(b->IsHovered(), c.bHovered);
  }
  Screen::Set(1080, 1920);
  // Turning the screen back is a change of its own, so a frame takes up its test before the new
  // count is read.
  RunFrames(world, backend, 1);
  const uint64_t tests = Ui().HoverTests();
  MoveTo(160, 1560);
  EXPECT_EQ(Ui().HoverTests(), tests + 1) << "the pointer moved";
}

TEST_F(KeyFocusTest, APartThatOnlyMovesIsTestedAgainOnlyOverOrNextToARestingPointer) {
  Button* play = MakeButton("play", {400, 800, 200, 100});
  Node("label", {0, 0, 200, 100}, play->gameObject())->AddComponent<Image>()->raycastTarget = false;
  Button* other = MakeButton("other", {100, 100, 100, 100});
  GameObject* node = play->gameObject();
  MoveTo(621, 850);  // 21 units right of its edge: reached at 1.21 times its size
  ASSERT_FALSE(play->IsHovered());
  node->SetLocalScale({0.98f, 0.98f, 1});  // its first move is tested in full: where it was is not known
  RunFrames(world, backend, 1);
  const uint64_t before = Ui().HoverTests();
  for (int i = 0; i <= 30; ++i) {  // grows to 1.3 and back
    // The steps of 0.02 pass from 1.20 to 1.22, so no size falls on the 1.21 border where rounding
    // would decide.
    const float s = 1.0f + 0.02f * static_cast<float>(i <= 15 ? i : 30 - i);
    SCOPED_TRACE(s);
    node->SetLocalScale({s, s, 1});
    RunFrames(world, backend, 1);
    EXPECT_EQ(play->IsHovered(), s > 1.21f);
    // At i = 7 the scale is 1.14 and the right edge at 614, still 7 units short of the pointer.
    // Closer in, a test is allowed, so the count is no longer checked.
    if (i < 8) {
      EXPECT_EQ(Ui().HoverTests(), before) << "the pulse is away from the pointer";
    }
  }
  // Two parts changing at once are tested again wherever they are.
  node->SetLocalScale({0.9f, 0.9f, 1});
  // Moves it to (600, 825) to (700, 925), which puts the resting pointer at (621, 850) inside it.
  other->gameObject()->SetLocalPosition({500, 725, 0});
  RunFrames(world, backend, 1);
  EXPECT_FALSE(play->IsHovered());
  EXPECT_TRUE(other->IsHovered());
}

}  // namespace
