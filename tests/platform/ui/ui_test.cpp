// UI widgets: layout of rectangles, canvas scaling, the pointer hit tester and the controls' events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/backend/headless_backend.h"
#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

namespace {
// Tests the UI from plain arithmetic up to whole presses: rectangles and scale factors are
// computed directly, while the other tests build canvases in a world, send screen points through a
// headless backend and look at which control, or which playfield component behind the UI, was
// reached. Canvas units have y up and screen pixels y down, so points are converted before they
// are sent. Input is handled when a frame runs. Rectangles are compared to within a thousandth of
// a unit, as scaled floats are seldom exact.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

// The lower-left corner is the anchorMin point of the parent plus offsetMin, and the upper-right
// corner is the anchorMax point plus offsetMax.
TEST(RectTransformTest, AnchorsAndOffsetsPlaceTheRectangleInItsParent) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    Rect expected;
  };
  const Rect parent{0, 0, 1080, 1920};
  // For the bottom bar the left edge is 0 + 20 and the right edge 1080 - 20 = 1060, so the width
  // is 1040. For the upper-left corner the lower edge is 1920 - 110 = 1810 and the upper one 1920
  // - 10 = 1910.
  const Case cases[] = {
      {"stretched over the parent", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
      {"fixed size at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50}, {490, 910, 100, 100}},
      {"upper-left corner, inset", {0, 1}, {0, 1}, {10, -110}, {110, -10}, {10, 1810, 100, 100}},
      {"bottom bar with margins", {0, 0}, {1, 0}, {20, 0}, {-20, 80}, {20, 0, 1040, 80}},
      {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {540, 0, 540, 1920}},
      {"safe-area bottom inset", {0, 0}, {1, 1}, {0, 49.23077f}, {0, 0}, {0, 49.23077f, 1080, 1870.7692f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    auto* rt = world.CreateGameObject("n")->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->offsetMin = c.offsetMin;
    rt->offsetMax = c.offsetMax;
    ExpectRect(rt->RectIn(parent), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
  // A parent that does not start at the origin carries its children along.
  World world;
  auto* rt = world.CreateGameObject("n")->AddComponent<RectTransform>();
  rt->Stretch();
  // Stretch leaves the offsets at zero, so this insets the lower-left corner alone: it moves by 5
  // and the size shrinks from 300 x 400 to 295 x 395.
  rt->offsetMin = {5, 5};
  ExpectRect(rt->RectIn({100, 200, 300, 400}), 105, 205, 295, 395);
}

// The anchored position is where the pivot lies, measured from the anchor. With the pivot at the
// upper-left corner it is the left offset and the top offset, here (10, -10).
TEST(RectTransformTest, SizeAndAnchoredPositionKeepTheOtherInPlace) {
  World world;
  auto* rt = world.CreateGameObject("n")->AddComponent<RectTransform>();
  rt->pivot = {0, 1};  // hangs from its upper-left corner
  rt->offsetMin = {10, -110};
  rt->offsetMax = {110, -10};
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(10, -10));
  rt->SetSizeDelta({300, 50});
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(10, -10)) << "the pivot stays put";
  // The size grows away from the pivot: the top stays at -10, so the bottom is -10 - 50 = -60 and
  // the right edge 10 + 300 = 310.
  EXPECT_EQ(rt->offsetMin, Vec2(10, -60));
  EXPECT_EQ(rt->offsetMax, Vec2(310, -10));
  rt->SetAnchoredPosition({0, 0});
  EXPECT_EQ(rt->SizeDelta(), Vec2(300, 50));
  // The pivot moves to the anchor and the height of 50 is kept, so the bottom lies at -50.
  EXPECT_EQ(rt->offsetMin, Vec2(0, -50));
}

TEST(CanvasScalerTest, MatchWeightBlendsWidthAndHeight) {
  struct Case {
    Vec2 screen;
    float match;
    float expected;
  };
  const Vec2 reference{1080, 1920};
  // The weight blends the two ratios by their powers and not by their sum. A 1080 x 2340 screen
  // has ratios 1 and 1.21875, and halfway gives the root of their product, 1.10397, where a plain
  // average would give 1.109.
  const Case cases[] = {
      {{1080, 2340}, 0.0f, 1.0f},           // scale with the width
      {{1080, 2340}, 1.0f, 1.21875f},       // with the height
      {{1080, 2340}, 0.5f, 1.1039701f},     // the geometric mean of both ratios
      {{2160, 1920}, 0.0f, 2.0f},
      {{2160, 1920}, 1.0f, 1.0f},
      {{2160, 1920}, 0.5f, 1.4142135f},
      {{540, 960}, 0.5f, 0.5f},             // same shape: every weight agrees
      {{1080, 2340}, 3.0f, 1.21875f},       // weights beyond 0..1 are clamped
      {{0, 1920}, 0.5f, 1.0f},              // no screen: no scaling rather than a division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(CanvasScaler::ScaleFactorFor(c.screen, reference, c.match), c.expected, 1e-5f);
  }
  // An empty reference size is guarded like an empty screen and gives a factor of 1.
  EXPECT_EQ(CanvasScaler::ScaleFactorFor({1080, 1920}, {0, 0}, 0.5f), 1.0f);
}

// Holds the world and the backend, with helpers that build nodes and send presses. Unlike a fixed
// scene, the canvas is made by each test, since some need several of them or a scaler.
class UiTest : public ::testing::Test {
 protected:
  // The screen size is global and some tests change it, so it is put back for whichever test runs
  // next.
  ~UiTest() override { Screen::Set(1080, 1920); }

  // May be called more than once; among canvases of equal order the one made later lies on top.
  Canvas* MakeCanvas(const char* name = "Canvas") {
    GameObject* o = world.CreateGameObject(name);
    o->AddComponent<RectTransform>();
    return o->AddComponent<Canvas>();
  }
  // A node whose rectangle is `r` in its parent's space (anchored at the parent's lower-left corner).
  GameObject* MakeNode(const char* name, GameObject* parent, Rect r) {
    GameObject* o = world.CreateGameObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->offsetMin = {r.x, r.y};
    rt->offsetMax = {r.x + r.width, r.y + r.height};
    return o;
  }
  // Clicks are counted through the caller's pointer, so several buttons can share one counter. The
  // counter must live as long as events are still sent to the button.
  Button* MakeButton(const char* name, GameObject* parent, Rect r, int* clicks) {
    GameObject* o = MakeNode(name, parent, r);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Canvas units (y up) on an unscaled 1080 x 1920 canvas to screen pixels (y down).
  static Vec2 At(float x, float y) { return {x, 1920 - y}; }
  // Runs a frame, so the press has been handled by the time this returns and its effect can be
  // checked before the release.
  void Down(Vec2 s) {
    backend.Queue({InputEventType::PointerDown, s});
    RunFrames(world, backend, 1);
  }
  void Up(Vec2 s) {
    backend.Queue({InputEventType::PointerUp, s});
    RunFrames(world, backend, 1);
  }
  // Takes two frames, one for the press and one for the release.
  void Tap(Vec2 s) {
    Down(s);
    Up(s);
  }

  HeadlessBackend backend{1080, 1920};
  World world;
};

// Stands for the playfield's colliders: everything on screen is the input area.
class Pad : public Component {
 public:
  // Counts the presses that got past the UI. Tests compare running totals, so the expected number
  // grows from tap to tap.
  int downs = 0;
  bool WantsPointer() const override { return true; }
  void OnPointerDown(const PointerEvent&) override { ++downs; }
};
// Claims every point for one object, so any press the UI leaves alone reaches the field. It
// registers with the world by address, so the test that makes it on the stack must remove it
// again.
class FieldTester : public PointerHitTester {
 public:
  explicit FieldTester(GameObject* field) : field_(field) {}
  int Priority() const override { return 0; }
  GameObject* HitTest(Vec2) override { return field_; }

 private:
  GameObject* field_;
};

TEST_F(UiTest, NodeRectanglesFollowTheLocalPositionAndScaleOfTheNodeAndItsParents) {
  Canvas* canvas = MakeCanvas();
  GameObject* panel = world.CreateGameObject("panel", canvas->gameObject());
  auto* rt = panel->AddComponent<RectTransform>();
  rt->SetSizeDelta({200, 100});  // centred on the canvas: (440, 910) to (640, 1010)
  ExpectRect(rt->CanvasRect(), 440, 910, 200, 100);
  // The centre goes from (540, 960) to (540, 280). Twice the size about that point gives 400 x 200
  // with its corner at (340, 180).
  panel->SetLocalPosition({0, -680, 0});
  panel->SetLocalScale({2, 2, 1});  // about the pivot, the rectangle's centre
  ExpectRect(rt->CanvasRect(), 340, 180, 400, 200);
  ExpectRect(rt->LocalRect(), 440, 910, 200, 100);  // the layout itself is unchanged

  GameObject* icon = MakeNode("icon", panel, {0, 0, 50, 50});  // lower-left corner of the panel
  // The icon's 50 units are doubled by the panel's scale, and its corner stays on the panel's
  // corner.
  ExpectRect(icon->GetComponent<RectTransform>()->CanvasRect(), 340, 180, 100, 100);
  GameObject* group = world.CreateGameObject("group", panel);  // no rectangle of its own: fills the panel
  GameObject* fill = world.CreateGameObject("fill", group);
  fill->AddComponent<RectTransform>()->Stretch();
  // The stretched node passes through the plain group and takes on the panel's rectangle, scale
  // included.
  ExpectRect(fill->GetComponent<RectTransform>()->CanvasRect(), 340, 180, 400, 200);
}

// The canvas size is the screen divided by the scale factor. Matching the height gives 2340 / 1920
// = 1.21875, so the canvas is 1920 high and about 886 wide.
TEST_F(UiTest, CanvasSizeAndPointerFollowTheScaler) {
  Screen::Set(1080, 2340);
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  scaler->matchWidthOrHeight = 1.0f;
  EXPECT_NEAR(canvas->Size().x, 1080 / 1.21875f, 1e-3f);
  EXPECT_NEAR(canvas->Size().y, 1920.0f, 1e-3f);
  const Vec2 p = canvas->ScreenToCanvas({1080, 0});  // the screen's upper-right corner
  EXPECT_NEAR(p.x, 1080 / 1.21875f, 1e-3f);
  EXPECT_NEAR(p.y, 1920.0f, 1e-3f);
  // No frame runs in between, so the size follows the new weight at once: matching the width gives
  // a factor of 1 and the full 2340 units.
  scaler->matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(canvas->Size().y, 2340.0f, 1e-3f);
}

TEST_F(UiTest, ButtonClicksOnlyForAPressAndAReleaseOverIt) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("btn", canvas->gameObject(), {100, 100, 200, 100}, &clicks);
  Tap(At(150, 150));
  EXPECT_EQ(clicks, 1);

  // Press and release are sent apart here, so that the pressed state can be seen between them.
  Down(At(150, 150));
  EXPECT_TRUE(button->IsPressed());
  Up(At(600, 600));  // dragged off before letting go
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());

  Down(At(600, 600));  // pressed elsewhere, released over it
  Up(At(150, 150));
  EXPECT_EQ(clicks, 1);

  Down(At(150, 150));
  // The pointer is off the button for two frames with the press still held.
  backend.Queue({InputEventType::PointerMove, At(600, 600)});
  RunFrames(world, backend, 2);
  // (299, 199) is just inside the upper-right corner at (300, 200).
  Up(At(299, 199));  // away and back again: still a click
  EXPECT_EQ(clicks, 2);

  // Something shown over the button between press and release takes the release.
  Down(At(150, 150));
  // Comes after the button among the siblings and fills the canvas, so the release at the same
  // point lands on it.
  MakeNode("popup", canvas->gameObject(), {0, 0, 1080, 1920})->AddComponent<Image>();
  Up(At(150, 150));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, TheControlUnderThePointerIsHoveredUntilThePointerLeavesOrSomethingCoversIt) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* a = MakeButton("a", canvas->gameObject(), {100, 100, 200, 100}, &clicks);
  Button* b = MakeButton("b", canvas->gameObject(), {400, 100, 200, 100}, &clicks);
  auto move = [this](Vec2 s) {
    backend.Queue({InputEventType::PointerMove, s});
    RunFrames(world, backend, 1);
  };
  RunFrames(world, backend, 1);
  // Until a pointer event arrives there is no position to test, so nothing may be hovered by
  // default.
  EXPECT_EQ(world.System<UiSystem>().Hovered(), nullptr) << "no pointer yet";
  move(At(150, 150));
  EXPECT_TRUE(a->IsHovered());
  EXPECT_TRUE(a->IsHighlighted());
  EXPECT_FALSE(b->IsHovered());
  move(At(450, 150));
  EXPECT_FALSE(a->IsHovered());
  EXPECT_TRUE(b->IsHovered());
  EXPECT_EQ(world.System<UiSystem>().Hovered(), b);

  // Hidden, it is not hovered; shown again under the resting pointer, it is.
  b->gameObject()->SetActive(false);
  // Checked before a frame runs: a hidden control stops being hovered at once and does not wait
  // for the next hit test.
  EXPECT_FALSE(b->IsHovered());
  RunFrames(world, backend, 1);
  b->gameObject()->SetActive(true);
  // The pointer has not moved since, so it is the change in the UI that brings the hover back.
  RunFrames(world, backend, 1);
  EXPECT_TRUE(b->IsHovered());

  GameObject* popup = MakeNode("popup", canvas->gameObject(), {0, 0, 1080, 1920});
  popup->AddComponent<Image>();
  RunFrames(world, backend, 1);
  EXPECT_FALSE(b->IsHovered()) << "covered";
  // The popup goes away before the move, so it is the empty place at (900, 900), not a cover, that
  // leaves both buttons unhovered.
  popup->SetActive(false);
  move(At(900, 900));
  EXPECT_FALSE(a->IsHovered() || b->IsHovered());
  EXPECT_EQ(clicks, 0) << "hovering clicks nothing";
}

TEST_F(UiTest, NonInteractableButtonIgnoresClicksButKeepsThePressFromThePlayfield) {
  GameObject* field = world.CreateGameObject("field");
  auto* pad = field->AddComponent<Pad>();
  FieldTester colliders(field);
  // From here a press the UI does not take is counted by the pad, which makes "the button kept it"
  // something the test can check.
  world.AddPointerHitTester(&colliders);
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("btn", canvas->gameObject(), {100, 100, 200, 100}, &clicks);
  button->interactable = false;
  Tap(At(150, 150));
  EXPECT_EQ(clicks, 0);
  // The button still takes the hit while it ignores the click; otherwise a tap on a greyed-out
  // button would act on the playfield behind it.
  EXPECT_EQ(pad->downs, 0);

  button->interactable = true;
  Down(At(150, 150));
  // The flag is looked at again on release, so the press that began while it was on does not
  // click.
  button->interactable = false;  // switched off while held
  Up(At(150, 150));
  EXPECT_EQ(clicks, 0);

  button->interactable = true;
  // The press dropped above leaves nothing behind: a new tap clicks as usual.
  Tap(At(150, 150));
  EXPECT_EQ(clicks, 1);
  // The tester is a local and the world belongs to the fixture, so it must be taken out before
  // this body ends and leaves the world with a dead pointer.
  world.RemovePointerHitTester(&colliders);
}

TEST_F(UiTest, UiTakesAPressBeforeTheColliderTester) {
  GameObject* field = world.CreateGameObject("field");
  auto* pad = field->AddComponent<Pad>();
  FieldTester colliders(field);
  world.AddPointerHitTester(&colliders);
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("pause", canvas->gameObject(), {900, 1750, 150, 150}, &clicks);
  // Added after the button and spanning y 1700 to 1920, so the text lies over the button. The
  // first tap reaches the button all the same.
  MakeNode("hud", canvas->gameObject(), {0, 1700, 1080, 220})->AddComponent<Text>()->text = "10";

  Tap(At(950, 1800));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(pad->downs, 0) << "the button took the press";

  Tap(At(500, 900));
  EXPECT_EQ(pad->downs, 1) << "empty canvas lets the press through";
  Tap(At(100, 1800));
  EXPECT_EQ(pad->downs, 2) << "a label is not a raycast target by default";

  button->gameObject()->SetActive(false);
  Tap(At(950, 1800));
  // The label also covers this point but takes no press, so with the button hidden the tap goes
  // through to the field.
  EXPECT_EQ(pad->downs, 3) << "a hidden button takes nothing";
  EXPECT_EQ(clicks, 1);

  GameObject* overlay = MakeNode("loading", canvas->gameObject(), {0, 0, 1080, 1920});
  overlay->AddComponent<Image>();
  Tap(At(500, 900));
  EXPECT_EQ(pad->downs, 3) << "an image panel blocks the playfield below it";
  // HitTest takes a screen point and returns the object that would receive the press, which shows
  // that it is the overlay and not some other control that blocked the tap.
  EXPECT_EQ(world.System<UiSystem>().HitTest(At(500, 900)), overlay);

  // The overlay is still on the canvas; switching the canvas off takes everything below it out of
  // the test.
  canvas->gameObject()->SetActive(false);
  Tap(At(500, 900));
  EXPECT_EQ(pad->downs, 4) << "an inactive canvas is not asked";
  world.RemovePointerHitTester(&colliders);
}

// The same order of UI before playfield, this time with a real collider behind the canvas and no
// tester added by hand.
TEST_F(UiTest, ButtonOverTheInputAreaTakesThePressFromItsCollider) {
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->SetLocalPosition({0, 0, -10});
  camera->AddComponent<Camera>();
  GameObject* input = world.CreateGameObject("input");
  input->AddComponent<BoxCollider2D>()->size = {100, 100};  // the whole screen
  auto* pad = input->AddComponent<Pad>();
  world.System<PhysicsWorld>();
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton("pause", canvas->gameObject(), {900, 1750, 150, 150}, &clicks);
  RunFrames(world, backend, 2);

  Tap(At(950, 1800));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(pad->downs, 0);
  // Empty canvas at the middle of the screen, so the press goes on to the collider.
  Tap(At(540, 960));
  EXPECT_EQ(pad->downs, 1);
}

TEST_F(UiTest, LaterSiblingsChildrenAndHigherCanvasesLieOnTop) {
  Canvas* low = MakeCanvas("low");
  int first = 0, second = 0, corner = 0, hidden = 0;
  // The first button covers 100 to 300 on both axes and the second 200 to 400, so (250, 250) lies
  // in both.
  MakeButton("first", low->gameObject(), {100, 100, 200, 200}, &first);
  Button* secondButton = MakeButton("second", low->gameObject(), {200, 200, 200, 200}, &second);
  Tap(At(250, 250));  // where both overlap
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);

  // The second button moves below the first without changing its place, so the same tap now
  // reaches the other one.
  secondButton->gameObject()->SetAsFirstSibling();
  Tap(At(250, 250));
  EXPECT_EQ(first, 1) << "sibling order is drawing order";

  // Children lie over their parent, and under whatever lies over their parent.
  MakeButton("corner", secondButton->gameObject(), {150, 150, 50, 50}, &corner);  // (350, 350) to (400, 400)
  MakeButton("hidden", secondButton->gameObject(), {0, 0, 50, 50}, &hidden);      // (200, 200) to (250, 250)
  Tap(At(375, 375));
  // (220, 220) lies in the "hidden" child but also in the first button. The child belongs to the
  // second button, which is below the first, so the first button takes the tap and its count rises
  // to 2.
  Tap(At(220, 220));
  EXPECT_EQ(corner, 1);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);

  Canvas* later = MakeCanvas("later");
  int cover = 0;
  // Covers the screen, so it takes any tap that the canvas order lets it have.
  MakeButton("cover", later->gameObject(), {0, 0, 1080, 1920}, &cover);
  Tap(At(250, 250));
  EXPECT_EQ(cover, 1) << "among equal orders the later canvas is on top";
  low->sortingOrder = 5;
  // The cover's count stays at 1 and the first button's goes to 3: raising the older canvas brings
  // its buttons back on top.
  Tap(At(250, 250));
  EXPECT_EQ(cover, 1) << "a higher order lies on top whatever the creation order";
  EXPECT_EQ(first, 3);
}

// The label asks for the pointer itself here, unlike the plain text in the tests above, but has no
// control of its own. The hit then goes to the button it sits on.
TEST_F(UiTest, ALabelOnAButtonPassesTheClickToTheButton) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("next", canvas->gameObject(), {100, 100, 300, 100}, &clicks);
  GameObject* label = world.CreateGameObject("lb", button->gameObject());
  label->AddComponent<RectTransform>()->Stretch();
  label->AddComponent<Text>()->raycastTarget = true;
  // The button's object is returned and not the label's, so the press and the release meet at the
  // same control.
  EXPECT_EQ(world.System<UiSystem>().HitTest(At(200, 150)), button->gameObject());
  Tap(At(200, 150));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ScaledCanvasTakesPressesWhereItsNodesAreDrawn) {
  Screen::Set(540, 960);  // half the reference size
  Canvas* canvas = MakeCanvas();
  // Both ratios are one half, so the factor is 0.5 whatever the weight.
  canvas->gameObject()->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  int clicks = 0;
  MakeButton("btn", canvas->gameObject(), {100, 100, 200, 100}, &clicks);  // pixels (50, 50) to (150, 100)
  // The height is flipped by 960 here, as At() is meant for the 1920 high screen. Pixel (140, 95)
  // is canvas point (280, 190), inside the button; read as canvas units without the scale, y 95
  // would be below its lower edge.
  Tap({140, 960 - 95});
  EXPECT_EQ(clicks, 1);
  // Pixel 160 is canvas x 320, past the right edge at 300.
  Tap({160, 960 - 95});
  EXPECT_EQ(clicks, 1);
}

// A toggle starts on. A click and SetIsOn both report, but only if the value really changes.
TEST_F(UiTest, ToggleFlipsOnClickAndReportsChanges) {
  Canvas* canvas = MakeCanvas();
  GameObject* o = MakeNode("sound", canvas->gameObject(), {0, 0, 100, 100});
  o->AddComponent<Image>();
  auto* toggle = o->AddComponent<Toggle>();
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  EXPECT_TRUE(toggle->IsOn());
  Tap(At(50, 50));
  EXPECT_FALSE(toggle->IsOn());
  toggle->SetIsOn(false);  // no change, no report
  // Turns it on silently, so the next call is a real change again and gives the second `false` in
  // the list.
  toggle->SetIsOnWithoutNotify(true);
  toggle->SetIsOn(false);
  EXPECT_EQ(changes, (std::vector<bool>{false, false}));
  toggle->interactable = false;
  // The toggle is off, so a click that got through would turn it on.
  Tap(At(50, 50));
  EXPECT_FALSE(toggle->IsOn());
}

TEST_F(UiTest, SliderClampsItsValueAndFollowsTheDrag) {
  Canvas* canvas = MakeCanvas();
  GameObject* o = MakeNode("bar", canvas->gameObject(), {140, 100, 800, 40});
  auto* slider = o->AddComponent<Slider>();
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  slider->SetValue(0.25f);
  // Clamped to the default maximum of 1 before it is compared and reported, so listeners see 1 and
  // not 7.
  slider->SetValue(7.0f);
  slider->SetValue(1.0f);  // already there after the clamp
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f}));
  EXPECT_EQ(slider->NormalizedValue(), 1.0f);

  slider->maxValue = 10.0f;
  // The bar begins at x 140 and is 800 wide, so x 540 is (540 - 140) / 800 = 0.5 of the way, or 5
  // out of 10. The press alone sets the value, without a move.
  Down(At(540, 120));
  EXPECT_NEAR(slider->Value(), 5.0f, 1e-4f);
  // The pointer is 40 units outside the bar, but the drag began on it and still drives the value,
  // which is held at the minimum.
  backend.Queue({InputEventType::PointerMove, At(100, 120)});  // past the left end
  RunFrames(world, backend, 1);
  EXPECT_EQ(slider->Value(), 0.0f);
  Up(At(100, 120));

  slider->interactable = false;  // a progress bar
  // The right end of the bar, where a slider that took input would jump to 10.
  Tap(At(940, 120));
  EXPECT_EQ(slider->Value(), 0.0f);
}

TEST(UiEventTest, ListenersOfADestroyedOwnerAreDroppedAndRemovalDuringARaiseIsSafe) {
  World world;
  GameObject* owner = world.CreateGameObject("owner");
  UiEvent<int> event;
  std::vector<std::string> calls;
  int selfId = 0;
  event.AddListener([&](int v) { calls.push_back("plain " + std::to_string(v)); });
  // Tied to `owner`: this listener goes away with the object and needs no removal by id.
  event.AddListener(owner, [&](int v) { calls.push_back("owned " + std::to_string(v)); });
  // The id is known once AddListener has returned, so it is captured by reference and read when
  // the event is raised. The listener then removes itself in the middle of that raise.
  selfId = event.AddListener([&](int) {
    calls.push_back("once");
    event.RemoveListener(selfId);
  });
  event.Invoke(1);
  world.Destroy(owner);
  // The frame after Destroy lets the object go before the event is raised again.
  world.RunFrame(1.0 / 60);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"plain 1", "owned 1", "once", "plain 2"}));
  // The count shows that the owned listener and the one that removed itself have left the list and
  // are not merely skipped.
  EXPECT_EQ(event.ListenerCount(), 1);
}

TEST_F(UiTest, ImmediateLabelsLastOneFrame) {
  // No world is passed in, yet the label turns up in the UI system of the fixture's world.
  Gui::Label({0, 0, 1080, 38}, "16.7 ms (60 fps)", 38, TextAnchor::UpperLeft, Color::White());
  const auto& labels = world.System<UiSystem>().GuiLabels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "16.7 ms (60 fps)");
  EXPECT_EQ(labels[0].fontSize, 38);
  // The list is fetched again after this frame, since the reference above was taken for the labels
  // of the frame before.
  RunFrames(world, backend, 1);
  EXPECT_TRUE(world.System<UiSystem>().GuiLabels().empty()) << "a label not drawn again is gone";
}

// Builds a whole widget tree from JSON and checks that the fields arrive with the same clamping
// and layout as when they are set in code. A bad value must then fail the whole template.
TEST_F(UiTest, WidgetsComeFromTemplates) {
  // The component types must be registered before Instantiate can turn the type names in the JSON
  // into widgets.
  RegisterUiComponents();
  const char* json = R"({"name": "ui", "components": [
      {"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 2}},
      {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}}],
    "children": [
      {"name": "title", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                             "sizeDelta": [0, 120], "anchoredPosition": [0, -40]}},
        {"type": "Text", "fields": {"text": "GAME OVER", "fontSize": 64, "alignment": "middleCenter",
                                    "color": "#ffcc00"}}]},
      {"name": "ring", "components": [
        {"type": "Image", "fields": {"sprite": "ring", "fillMethod": "radial", "fillAmount": 1.5}}]},
      {"name": "bar", "components": [{"type": "Slider", "fields": {"maxValue": 2, "value": 5}}]},
      {"name": "sound", "components": [{"type": "Toggle", "fields": {"isOn": false}}]},
      {"name": "ads", "components": [{"type": "Button", "fields": {"interactable": false}}]}]})";
  Template tmpl{"Prefabs/test/ui", std::make_shared<nlohmann::json>(nlohmann::json::parse(json))};
  GameObject* ui = Instantiate(tmpl, {0, 0, 0});
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->GetComponent<Canvas>()->sortingOrder, 2);
  EXPECT_EQ(ui->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1.0f);
  auto* title = ui->FindChild("title")->GetComponent<Text>();
  EXPECT_EQ(title->text, "GAME OVER");
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
  // The green part of the colour is hex cc, and 204 / 255 is 0.8.
  EXPECT_NEAR(title->color.g, 0.8f, 1e-6f);
  // The anchors span the top edge, so a width delta of 0 means the full 1080. The pivot is on the
  // upper edge and 40 below the top, at y 1880, and the height of 120 puts the lower edge at 1760.
  ExpectRect(ui->FindChild("title")->GetComponent<RectTransform>()->CanvasRect(), 0, 1760, 1080, 120);
  auto* ring = ui->FindChild("ring")->GetComponent<Image>();
  EXPECT_EQ(ring->fillMethod, FillMethod::Radial);
  EXPECT_EQ(ring->FillAmount(), 1.0f) << "clamped";
  // The value of 5 is held at the template's maximum of 2 and not at the default of 1, so the
  // maximum has to be in force when the value is clamped.
  EXPECT_EQ(ui->FindChild("bar")->GetComponent<Slider>()->Value(), 2.0f);
  EXPECT_FALSE(ui->FindChild("sound")->GetComponent<Toggle>()->IsOn());
  EXPECT_FALSE(ui->FindChild("ads")->GetComponent<Button>()->interactable);

  // In place before the broken template is built, so that its error is caught and counted.
  LogCapture log;
  const char* bad = R"({"name": "bad", "components": [{"type": "Text", "fields": {"alignment": "centre"}}]})";
  Template broken{"Prefabs/test/bad", std::make_shared<nlohmann::json>(nlohmann::json::parse(bad))};
  // "centre" is not a known alignment. One bad field gives no object at all, rather than one with
  // a default alignment, and logs a single error.
  EXPECT_EQ(Instantiate(broken, {0, 0, 0}), nullptr);
  EXPECT_EQ(log.ErrorCount(), 1);
}
}  // namespace
