// The splash screen's timer and the immersive-mode component, which has nothing to do on the desktop.
#include <gtest/gtest.h>

#include "menu_screen_support.h"
#include "menus/immersive_mode_enabler.h"
#include "menus/splash_screen.h"

namespace {

class SplashScreenTest : public menu_test::MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    world.RegisterScene("Loading", [](World&) {});  // the real one would run the start-up
  }
};

TEST_F(SplashScreenTest, StaysItsTimeOfGameTimeThenOpensTheLoadingScreen) {
  for (float timeTran : {2.0f, 0.5f}) {
    SCOPED_TRACE(timeTran);
    ASSERT_TRUE(world.LoadSceneNow("Splash"));
    auto* splash = world.FindObjectOfType<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    splash->timeTran = timeTran;  // a scene value: read when the routine starts
    RunFrames(1);
    // The stay is measured from the end of the first frame, in which the routine starts.
    const double shownAt = world.Clock().time;
    while (world.ActiveScene() == "Splash" && world.Clock().time < shownAt + 10) RunFrames(1);
    EXPECT_EQ(world.ActiveScene(), "Loading");
    const double stayed = world.Clock().time - shownAt;
    // The change can only fall on a frame, so up to one and a half frames of delay are allowed: a
    // stay of 0.5 s has to end before 0.525 s.
    EXPECT_GE(stayed, timeTran - 1e-4);
    EXPECT_LT(stayed, timeTran + 1.5 / 60);
  }
}

TEST_F(SplashScreenTest, WaitsOnTheGameClock) {
  ASSERT_TRUE(world.LoadSceneNow("Splash"));
  RunFrames(1);
  Time::SetTimeScale(0.0f);
  // These are about 5 s of frames, more than twice the 2.1 s that suffice once the clock runs
  // again.
  RunFrames(300);
  EXPECT_EQ(world.ActiveScene(), "Splash");
  Time::SetTimeScale(1.0f);
  RunSeconds(2.1);
  EXPECT_EQ(world.ActiveScene(), "Loading");
}

// With the real loading screen: a press or a key on the splash reaches the menu well before the
// splash's own time, and the function keys do not skip it.
using SkippedSplashTest = menu_test::MenuScreenTest;
TEST_F(SkippedSplashTest, APressOrAKeyReachesTheMenu) {
  struct Case {
    const char* name;
    InputEventType type;
    Key key;
    bool skips;
  } const cases[] = {{"press", InputEventType::PointerDown, Key::Unknown, true},
                     {"space", InputEventType::KeyDown, Key::Space, true},
                     {"escape", InputEventType::KeyDown, Key::Escape, true},
                     {"screenshot key", InputEventType::KeyDown, Key::F12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(world.LoadSceneNow("Splash"));
    RunFrames(5);
    InputEvent e{c.type, {540, 960}, c.key};
    backend.Queue(e);
    RunFrames(1);
    backend.Queue({c.type == InputEventType::PointerDown ? InputEventType::PointerUp : InputEventType::KeyUp,
                   {540, 960}, c.key});
    RunSeconds(0.6);  // the loading screen's steps take a few frames and 0.2 s
    EXPECT_EQ(world.ActiveScene(), c.skips ? "Menu" : "Splash");
  }
}

TEST(ImmersiveModeTest, FocusWithoutThePlugInDoesNothingAndPauseIsKept) {
  World world;
  auto* immersive = world.CreateGameObject("Immersive")->AddComponent<ImmersiveModeEnabler>();
  EXPECT_EQ(immersive->javaObj, nullptr) << "the desktop has no plug-in";
  immersive->OnApplicationFocus(true);
  EXPECT_EQ(immersive->ReenterCount(), 0);

  immersive->OnApplicationPause(true);
  EXPECT_TRUE(immersive->paused);
  immersive->OnApplicationPause(false);
  EXPECT_FALSE(immersive->paused);
}

}  // namespace
