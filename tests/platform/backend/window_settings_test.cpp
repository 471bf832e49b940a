// The window's size between runs: window.json round trip, broken or absurd files giving the default
// with one log line, and the size of a real (dummy-driver) window, fullscreen left out.
#include "platform/backend/window_settings.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/base/log.h"
#include "storage/storage_test_support.h"

// Readable failures.
void PrintTo(const WindowSize& size, std::ostream* out) {
  *out << size.width << "x" << size.height << (size.fullscreen ? " fullscreen" : "");
}

namespace {
using storage_test::ReadFile;
using storage_test::TempDir;
using storage_test::WriteFile;

// No size saved in these tests equals 450 x 800, so getting it back from Load() means the fallback
// was taken and not a stored value.
constexpr int kDefaultW = 450;
constexpr int kDefaultH = 800;

class WindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }
  WindowSize Load() const { return LoadWindowSize(dir.Path(), kDefaultW, kDefaultH); }
  std::string File() const { return dir.File(kWindowSettingsFile); }

  // gtest builds a new fixture for each test, so a file written by one test is not there for the
  // next to load.
  TempDir dir;
};

TEST_F(WindowSettingsTest, SavedSizeComesBackAndNoFileGivesTheDefaultQuietly) {
  LogCapture log;
  EXPECT_EQ(Load(), (WindowSize{kDefaultW, kDefaultH}));
  EXPECT_TRUE(log.Lines().empty()) << "a first run has no file; nothing to report";

  ASSERT_TRUE(SaveWindowSize(dir.Path(), 612, 1088));
  EXPECT_EQ(Load(), (WindowSize{612, 1088}));
  ASSERT_TRUE(SaveWindowSize(dir.Path(), 500, 900));  // a later quit replaces it
  EXPECT_EQ(Load(), (WindowSize{500, 900}));
  // The bounds themselves are sizes.
  ASSERT_TRUE(SaveWindowSize(dir.Path(), kMinWindowSide, kMaxWindowSide));
  EXPECT_EQ(Load(), (WindowSize{kMinWindowSide, kMaxWindowSide}));
  // Saving must leave only the final file behind, with no temporary one next to it.
  EXPECT_FALSE(std::filesystem::exists(File() + ".tmp"));
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(WindowSettingsTest, BrokenOrAbsurdFileGivesTheDefaultWithOneLine) {
  // Each text breaks one rule or more. The last is valid JSON with acceptable sides, since leading
  // blanks are allowed, so only its length of over 5000 characters can get it refused.
  const std::string cases[] = {
      "",
      "{\"width\": 600, \"height\"",             // cut short
      "[600, 900]",                              // not an object
      "{\"width\": 600}",                        // a side missing
      "{\"width\": \"600\", \"height\": 900}",   // a text
      "{\"width\": 600.5, \"height\": 900}",     // not whole
      "{\"width\": 100, \"height\": 900}",       // too small
      "{\"width\": 600, \"height\": 100000}",    // too large
      "{\"width\": -600, \"height\": 900}",
      "{\"width\": 0, \"height\": 0}",
      "{\"width\": 18446744073709551615, \"height\": 900}",  // wraps to -1 as a signed number
      "{\"width\": 4294967896, \"height\": 900}",            // 600 once cut to 32 bits
      std::string(5000, ' ') + "{\"width\": 600, \"height\": 900}",  // far too big a file
  };
  for (const std::string& text : cases) {
    // Cutting the trace at 60 characters keeps the 5000 blanks of the last case out of a failure
    // message.
    SCOPED_TRACE(text.substr(0, 60));
    WriteFile(File(), text);
    // A new capture for each case starts the count at zero. One error and one line in total
    // together mean that nothing else was logged beside the error.
    LogCapture log;
    EXPECT_EQ(Load(), (WindowSize{kDefaultW, kDefaultH}));
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST_F(WindowSettingsTest, AbsurdSizeOrUnwritableDirectoryIsNotSaved) {
  ASSERT_TRUE(SaveWindowSize(dir.Path(), 600, 900));
  const std::string before = ReadFile(File());
  // The second and third sizes have just one side out of range, the width in 239 x 900 and the
  // height in 600 x 8193, so checking a single side would not be enough.
  for (const WindowSize size : {WindowSize{0, 0}, WindowSize{239, 900}, WindowSize{600, 8193}, WindowSize{-1, -1}}) {
    LogCapture log;
    EXPECT_FALSE(SaveWindowSize(dir.Path(), size.width, size.height));
    EXPECT_EQ(log.ErrorCount(), 1);
  }
  EXPECT_EQ(ReadFile(File()), before);

  LogCapture log;
  EXPECT_FALSE(SaveWindowSize(dir.File("no/such/dir"), 600, 900));
  EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(WindowSettingsTest, FullscreenIsRememberedWithTheLastWindowedSize) {
  // SDL reads the variable while the video subsystem starts, so it is set just before that and can
  // be removed right after, on the skipping path too.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  unsetenv("SDL_VIDEODRIVER");
  if (!video) GTEST_SKIP() << "SDL's dummy video driver is not available";
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 520, 930, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();

  EXPECT_FALSE(SaveWindowSize(dir.Path(), nullptr));
  EXPECT_TRUE(SaveWindowSize(dir.Path(), window));
  EXPECT_EQ(Load(), (WindowSize{520, 930}));

  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  // A driver may decline fullscreen, so the checks run only if the window really changed. The
  // desktop mode includes the plain fullscreen bit, which is why this mask finds it.
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
    EXPECT_TRUE(SaveWindowSize(dir.Path(), window));
    EXPECT_EQ(Load(), (WindowSize{520, 930, true})) << "the last windowed size stays";
    SDL_SetWindowFullscreen(window, 0);
    // Saving from a window again must clear the stored flag, or the next run would start in
    // fullscreen.
    EXPECT_TRUE(SaveWindowSize(dir.Path(), window));
    EXPECT_FALSE(Load().fullscreen);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
