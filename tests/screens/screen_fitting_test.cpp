// Fitting the UI to the screen: the safe-area panel on phones with notches and bars, in portrait and
// landscape and on the desktop window, and the two ways the canvas scaler's match weight is chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/core/game_object.h"
#include "platform/core/input_events.h"
#include "platform/base/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/world.h"
#include "screens/safe_area_canvas.h"
#include "screens/scale_canvas.h"
#include "screens/set_canvas_scale.h"

namespace {

constexpr float kTolerance = 0.01f;  // canvas units; the expected values are given to two decimals

class ScreenFittingTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override {
    Screen::Set(width_, height_, safe_);
    Log::SetEcho(true);
  }

  /// A canvas laid out for 1080 by 1920 that matches the screen's height: 1920 canvas units high on
  /// every screen, as wide as the screen's proportions make it.
  GameObject* MakeCanvas(float match = 1.0f) {
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = match;
    return canvas;
  }

  /// A full-screen panel under `parent` with its safe-area fitting, as a scene would make it.
  SafeAreaCanvas* MakePanel(GameObject* parent) {
    GameObject* panel = world.CreateGameObject("Panel", parent);
    panel->AddComponent<RectTransform>()->Stretch();
    return panel->AddComponent<SafeAreaCanvas>();
  }

  static RectTransform& RectOf(SafeAreaCanvas* fitting) {
    return *fitting->gameObject()->GetComponent<RectTransform>();
  }

  World world;

 private:
  int width_ = Screen::Width();
  int height_ = Screen::Height();
  Rect safe_ = Screen::SafeArea();
};

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

struct SafeAreaCase {
  const char* name;
  int width, height;  // screen, pixels
  Rect safe;          // pixels from the bottom-left corner
  Vec2 offsetMin, offsetMax;
};

TEST_F(ScreenFittingTest, SafeAreaInsetsThePanelOnTheScreensLongAxisOnly) {
  const SafeAreaCase cases[] = {
      // 2250 / 2340 x 1920 - 1920.
      {"notch at the top", 1080, 2340, {0, 0, 1080, 2250}, {0, 0}, {0, -73.85f}},
      // 60 / 2340 x 1920 at the bottom; the top is measured on the whole canvas height, not on the
      // 1870.77 left after the bottom inset, or the panel would reach 1.9 units into the notch.
      {"notch and home bar", 1080, 2340, {0, 60, 1080, 2190}, {0, 49.23f}, {0, -73.85f}},
      {"portrait ignores side insets", 1080, 2340, {40, 60, 1000, 2190}, {0, 49.23f}, {0, -73.85f}},
      {"phone without insets", 1080, 1920, {0, 0, 1080, 1920}, {0, 0}, {0, 0}},
      {"desktop window", 450, 800, {0, 0, 450, 800}, {0, 0}, {0, 0}},
      // Canvas 4160 units wide: 90 / 2340 x 4160 on the left, 90 px on the right; y insets ignored.
      {"landscape", 2340, 1080, {90, 50, 2160, 1000}, {160, 0}, {-160, 0}},
      // A square screen takes the landscape rule: 1920 units wide, 50 px of 1000 each side.
      {"square counts as landscape", 1000, 1000, {50, 100, 900, 800}, {96, 0}, {-96, 0}},
  };
  for (const SafeAreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    World caseWorld;
    Screen::Set(c.width, c.height, c.safe);
    GameObject* canvas = caseWorld.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 1.0f;
    GameObject* panel = caseWorld.CreateGameObject("Panel", canvas);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->Stretch();
    panel->AddComponent<SafeAreaCanvas>();
    caseWorld.RunFrame(1.0 / 60);

    ExpectNear(rect->offsetMin, c.offsetMin, "offsetMin");
    ExpectNear(rect->offsetMax, c.offsetMax, "offsetMax");
    // The panel covers exactly the safe area's share of the canvas on the fitted axis.
    const Vec2 size = canvas->GetComponent<Canvas>()->Size();
    const Rect r = rect->CanvasRect();
    if (c.width < c.height) {
      EXPECT_NEAR(r.y, c.safe.y / c.height * size.y, kTolerance);
      EXPECT_NEAR(r.y + r.height, (c.safe.y + c.safe.height) / c.height * size.y, kTolerance);
      EXPECT_NEAR(r.width, size.x, kTolerance);
    } else {
      EXPECT_NEAR(r.x, c.safe.x / c.width * size.x, kTolerance);
      EXPECT_NEAR(r.x + r.width, (c.safe.x + c.safe.width) / c.width * size.x, kTolerance);
      EXPECT_NEAR(r.height, size.y, kTolerance);
    }
  }
}

TEST_F(ScreenFittingTest, RefittingGivesTheSameLayoutAndFollowsANewSafeArea) {
  Screen::Set(1080, 2340, {0, 60, 1080, 2190});
  GameObject* canvas = MakeCanvas();
  // Laid out in the scene as a centred 100 by 100 box: the fitting anchors it to the whole canvas.
  GameObject* node = world.CreateGameObject("Panel", canvas);
  RectTransform* rect = node->AddComponent<RectTransform>();
  auto* fitting = node->AddComponent<SafeAreaCanvas>();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(rect->anchorMin, Vec2(0, 0));
  EXPECT_EQ(rect->anchorMax, Vec2(1, 1));
  ExpectNear(rect->offsetMin, {0, 49.23f}, "first fit");
  ExpectNear(rect->offsetMax, {0, -73.85f}, "first fit");

  // Each fit reads the panel as the previous one left it; it must not shrink it further.
  const Vec2 min = rect->offsetMin, max = rect->offsetMax;
  for (int i = 0; i < 3; ++i) fitting->UpdateSafeArea();
  EXPECT_EQ(rect->offsetMin, min);
  EXPECT_EQ(rect->offsetMax, max);

  // The home bar goes away: the new fit is the new safe area's, not one on top of the old.
  Screen::Set(1080, 2340, {0, 0, 1080, 2250});
  fitting->UpdateSafeArea();
  ExpectNear(rect->offsetMin, {0, 0}, "after the change");
  ExpectNear(rect->offsetMax, {0, -73.85f}, "after the change");

  // A minimised window has no size: the panel keeps its fit rather than turning into NaN.
  Screen::Set(0, 0, {0, 0, 0, 0});
  fitting->UpdateSafeArea();
  ExpectNear(rect->offsetMin, {0, 0}, "no screen");
  ExpectNear(rect->offsetMax, {0, -73.85f}, "no screen");
}

TEST_F(ScreenFittingTest, SafeAreaRefitsWhenThePanelMovesUnderAnotherParent) {
  Screen::Set(1080, 2340, {0, 60, 1080, 2190});
  GameObject* canvas = MakeCanvas();
  GameObject* lowerHalf = world.CreateGameObject("LowerHalf", canvas);
  auto* half = lowerHalf->AddComponent<RectTransform>();
  half->Stretch();
  half->anchorMax = {1.0f, 0.5f};  // 960 canvas units high
  SafeAreaCanvas* fitting = MakePanel(canvas);
  world.RunFrame(1.0 / 60);
  ExpectNear(RectOf(fitting).offsetMin, {0, 49.23f}, "under the canvas");

  fitting->gameObject()->SetParent(lowerHalf, false);
  world.RunFrame(1.0 / 60);
  ExpectNear(RectOf(fitting).offsetMin, {0, 24.62f}, "under the lower half");  // 60 / 2340 x 960
  ExpectNear(RectOf(fitting).offsetMax, {0, -36.92f}, "under the lower half");

  // Without a rectangle there is nothing to fit: one error line, not one a frame.
  LogCapture log;
  GameObject* bare = world.CreateGameObject("Bare", canvas);
  bare->AddComponent<SafeAreaCanvas>();
  for (int i = 0; i < 5; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(ScreenFittingTest, ThresholdRatioPicksTheMatchWeight) {
  // The exact threshold needs an unusual screen: no phone size divides to it.
  ASSERT_EQ(5580.0f / 11969.0f, SetCanvasScale::kRatioThreshold);
  struct Case {
    int width, height;
    float match;
  } const cases[] = {
      {1080, 2340, 0.5f},   // r about 0.462: tall phone, blend width and height
      {1080, 2280, 1.0f},   // r about 0.474
      {1080, 1920, 1.0f},   // r about 0.563
      {450, 800, 1.0f},     // the default desktop window
      {5580, 11969, 0.5f},  // r equal to the threshold is not above it
      {5581, 11969, 1.0f},
      {1920, 1080, 1.0f},   // landscape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(SetCanvasScale::MatchFor(c.width, c.height), c.match);
  }
}

TEST_F(ScreenFittingTest, BaseRatioDecidesOnlyBeyondTheReferenceProportions) {
  constexpr float kScene = 0.3f;  // the weight the scene set
  struct Case {
    Vec2 base;
    int width, height;
    float match;
  } const cases[] = {
      {{16, 9}, 1080, 2340, 1.0f},    // 9 x 2340 = 21060 > 16 x 1080 = 17280: match height
      {{16, 9}, 2340, 1080, 1.0f},    // the screen's orientation does not matter
      {{16, 9}, 1080, 1920, kScene},  // exactly 16:9 keeps the scene's value
      {{16, 9}, 1536, 2048, kScene},  // 4:3 is squarer than the reference
      {{9, 16}, 1080, 2340, 0.0f},    // 16 x 1080 = 17280 < 9 x 2340 = 21060: match width
      {{9, 16}, 2340, 1080, 0.0f},
      {{9, 16}, 1200, 1920, kScene},  // 19200 is not below 17280
      {{1, 1}, 1080, 2340, kScene},   // a square reference decides nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base.x << ":" << c.base.y << " on " << c.width << "x" << c.height);
    EXPECT_EQ(ScaleCanvas::MatchFor(c.base, c.width, c.height, kScene), c.match);
  }
}

TEST_F(ScreenFittingTest, ScaleCanvasDecidesOnceAtCreationAndSetCanvasScaleThenFollowsTheScreen) {
  Screen::Set(1080, 2340);
  LogCapture log;
  world.BeginBatch();
  GameObject* canvas = MakeCanvas(0.25f);
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  canvas->AddComponent<ScaleCanvas>()->baseAspectRatio = {9, 16};
  auto* setScale = canvas->AddComponent<SetCanvasScale>();
  setScale->canvasScaler = scaler;
  world.EndBatch();
  // Before any start-up: the base ratio's decision.
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);

  // From the first frame on, the threshold decides, and keeps deciding.
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);
  scaler->matchWidthOrHeight = 0.9f;
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);

  // A window resize is followed in the frame that reports it.
  InputEvent resize;
  resize.type = InputEventType::Resized;
  resize.width = 1080;
  resize.height = 1920;
  world.QueueEvent(resize);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
  for (int i = 0; i < 10; ++i) world.RunFrame(1.0 / 60);

  // The ratio is logged once per screen size, not once a frame.
  int ratioLines = 0;
  for (const LogLine& line : log.Lines()) ratioLines += line.text.rfind("Screen width / height: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(ratioLines, 2);
  EXPECT_EQ(log.Count("Screen width / height: 0.5625"), 1) << "the line says what its number is";
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ScreenFittingTest, MissingCanvasScalerIsReportedOnceAndNothingBreaks) {
  Screen::Set(1080, 2340);
  LogCapture log;
  world.BeginBatch();
  GameObject* bare = world.CreateGameObject("BareCanvas");
  bare->AddComponent<Canvas>();
  bare->AddComponent<ScaleCanvas>();
  bare->AddComponent<SetCanvasScale>();  // its scaler is never set
  world.EndBatch();
  for (int i = 0; i < 5; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(log.ErrorCount(), 2);  // one for each component
  EXPECT_TRUE(log.Contains("ScaleCanvas: no CanvasScaler"));
  EXPECT_TRUE(log.Contains("SetCanvasScale: no canvasScaler"));
}

}  // namespace
