// The on-screen message: a new screenshot names its file, a save kept only in memory warns at start.
#include "menus/toast.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless_backend.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

namespace {

class ToastTest : public testing::Test {
 protected:
  Toast* MakeToast(bool volatileSave) {
    toast = world.CreateGameObject("Overlay")->AddComponent<Toast>();
    toast->screenshotPath = [this] { return shot; };
    toast->saveIsVolatile = [volatileSave] { return volatileSave; };
    toast->fullscreenRefused = [this] { return refused; };
    return toast;
  }
  void RunSeconds(double seconds) { RunFrames(world, backend, static_cast<uint64_t>(seconds * 60.0 + 0.5)); }
  // The message as drawn this frame, "" when none.
  std::string Drawn() {
    const auto& labels = world.System<UiSystem>().GuiLabels();
    return labels.empty() ? std::string() : labels.back().text;
  }

  HeadlessBackend backend{450, 800};
  World world;
  Toast* toast = nullptr;
  std::string shot;
  Toast::FullscreenRefusals refused;
};

TEST_F(ToastTest, ANewScreenshotShowsItsFileNameForAMoment) {
  shot = "/data/screenshots/old.png";  // taken before: not news
  MakeToast(false);
  RunSeconds(0.5);
  EXPECT_EQ(Drawn(), "");

  shot = "/data/screenshots/zorblux-0002.png";
  RunSeconds(0.5);
  EXPECT_EQ(Drawn(), "Screenshot saved: zorblux-0002.png");
  RunSeconds(Toast::kSeconds);
  EXPECT_EQ(Drawn(), "") << "the message goes by itself";

  shot = "";  // a failed screenshot says nothing
  RunSeconds(0.5);
  EXPECT_EQ(Drawn(), "");
}

// A fullscreen the window could not take (no window manager) is said on screen each time it happens;
// one refused before the toast existed is not news.
TEST_F(ToastTest, EachRefusedFullscreenSaysSoWithTheSizeTheWindowKept) {
  refused = {1, 450, 800};
  MakeToast(false);
  RunSeconds(0.5);
  EXPECT_EQ(Drawn(), "");

  refused = {2, 450, 800};
  RunSeconds(0.5);
  EXPECT_EQ(Drawn(), "Fullscreen is not possible without a window manager: the window stays 450x800");
  RunSeconds(Toast::kWarningSeconds);
  EXPECT_EQ(Drawn(), "");

  refused = {3, 1280, 720};
  RunSeconds(0.5);
  EXPECT_EQ(Drawn(), "Fullscreen is not possible without a window manager: the window stays 1280x720");
}

TEST_F(ToastTest, ASaveInMemoryOnlyWarnsAtStart) {
  for (const bool volatileSave : {false, true}) {
    SCOPED_TRACE(volatileSave);
    MakeToast(volatileSave);
    RunSeconds(1.0);
    EXPECT_EQ(Drawn(), volatileSave ? Toast::kVolatileWarning : "");
    world.Destroy(toast->gameObject());
    RunSeconds(Toast::kWarningSeconds);
  }
}

}  // namespace
