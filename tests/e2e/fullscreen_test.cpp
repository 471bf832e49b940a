// The real game under Xvfb with no window manager: F11 makes the window the screen's size and the
// frame the game draws fills it and matches it, pixel for pixel, as the X server shows it; F11 again
// gives the window its size back. Nothing else runs on the display, so nobody acts on a fullscreen
// request but the game itself.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 720;  // 9:16, so the canvas fills the whole screen
constexpr int kScreenHeight = 1280;
constexpr const char* kScreenshotSaved = "Screenshot saved to ";

// The X screen's own pixels, read with Xlib (loaded as the game loads it: SDL's X11 driver has it).
class XReadback {
 public:
  explicit XReadback(const std::string& display) {
    lib_ = SDL_LoadObject("libX11.so.6");
    if (lib_ == nullptr) return;
    open_ = reinterpret_cast<decltype(&XOpenDisplay)>(SDL_LoadFunction(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<decltype(&XCloseDisplay)>(SDL_LoadFunction(lib_, "XCloseDisplay"));
    getImage_ = reinterpret_cast<decltype(&XGetImage)>(SDL_LoadFunction(lib_, "XGetImage"));
    root_ = reinterpret_cast<decltype(&XDefaultRootWindow)>(SDL_LoadFunction(lib_, "XDefaultRootWindow"));
    if (open_ && close_ && getImage_ && root_) display_ = open_(display.c_str());
  }
  ~XReadback() {
    if (display_ != nullptr) close_(display_);
    if (lib_ != nullptr) SDL_UnloadObject(lib_);
  }
  XReadback(const XReadback&) = delete;
  XReadback& operator=(const XReadback&) = delete;
  bool Ok() const { return display_ != nullptr; }

  /// The root window's pixel at (x, y) as 0xRRGGBB, through `each` for every sample of a grid.
  template <class Fn>
  bool Samples(int width, int height, int step, Fn each) {
    XImage* image = getImage_(display_, root_(display_), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    for (int y = step / 2; y < height; y += step)
      for (int x = step / 2; x < width; x += step) each(x, y, XGetPixel(image, x, y) & 0xFFFFFFu);
    XDestroyImage(image);
    return true;
  }

 private:
  void* lib_ = nullptr;
  Display* display_ = nullptr;
  decltype(&XOpenDisplay) open_ = nullptr;
  decltype(&XCloseDisplay) close_ = nullptr;
  decltype(&XGetImage) getImage_ = nullptr;
  decltype(&XDefaultRootWindow) root_ = nullptr;
};

class FullscreenWithoutAWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::FindProgram("Xvfb") || !e2e::FindProgram("xdotool"))
      GTEST_SKIP() << "needs Xvfb and xdotool on PATH (scripts/install-deps.sh --with-xvfb)";
    scratch_ = fs::path(::testing::TempDir()) / "fullscreen_e2e";
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    fs::create_directories(scratch_ / "data");
    log_.emplace((scratch_ / "data" / "zorblux.log").string());
  }
  void TearDown() override {
    game_.Stop(3.0);
    display_.Stop();
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  std::vector<std::string> XEnv() const { return display_.ClientEnvironment(); }
  std::string Xdo(std::vector<std::string> args) const { return display_.Xdo(std::move(args)); }
  std::map<std::string, int> Geometry() {
    std::map<std::string, int> g;
    std::istringstream shell(Xdo({"getwindowgeometry", "--shell", window_}));
    for (std::string line; std::getline(shell, line);)
      if (const auto eq = line.find('='); eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return g;
  }
  /// Polls the window's geometry until it is `width` x `height`, for a few seconds.
  bool WaitForSize(int width, int height) {
    for (int i = 0; i < 100; ++i) {
      std::map<std::string, int> g = Geometry();
      if (g["WIDTH"] == width && g["HEIGHT"] == height) return true;
      e2e::Pause(0.05);
    }
    return false;
  }
  /// F12: the frame the game drew last, as it saved it.
  SDL_Surface* Screenshot() {
    const std::size_t from = log_->Count();
    Xdo({"key", "--window", window_, "F12"});
    const auto saved = log_->WaitFor(
        from, [](const std::string& l) { return l.rfind(kScreenshotSaved, 0) == 0; }, 5.0);
    if (!saved) return nullptr;
    const std::string path = log_->Lines()[*saved].substr(std::strlen(kScreenshotSaved));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    return rgb;
  }

  fs::path scratch_;
  std::optional<e2e::LogFile> log_;
  e2e::Xvfb display_;
  e2e::Child game_;
  std::string window_;
};

TEST_F(FullscreenWithoutAWindowManager, F11MakesTheWindowTheScreenAndTheFrameFillsIt) {
  ASSERT_TRUE(display_.Start(kScreenWidth, kScreenHeight, (scratch_ / "xvfb.log").string()));
  ASSERT_TRUE(game_.Start({ZORBLUX_GAME_PATH, "--data-dir", (scratch_ / "data").string()}, XEnv(),
                          (scratch_ / "game-output.txt").string()));
  for (int i = 0; i < 400 && window_.empty() && game_.Running(); ++i) {
    std::istringstream found(Xdo({"search", "--onlyvisible", "--pid", std::to_string(game_.Pid())}));
    found >> window_;
    if (window_.empty()) e2e::Pause(0.05);
  }
  ASSERT_FALSE(window_.empty()) << "the game opened no window\n" << log_->Tail();
  ASSERT_TRUE(log_->WaitFor(0, [](const std::string& l) { return l.find("signs in") != std::string::npos; }, 30.0))
      << "the menu never came\n" << log_->Tail();
  std::map<std::string, int> before = Geometry();
  ASSERT_LT(before["WIDTH"], kScreenWidth) << "the window opens smaller than the screen";

  Xdo({"key", "--window", window_, "F11"});
  ASSERT_TRUE(WaitForSize(kScreenWidth, kScreenHeight))
      << "the window stayed " << Geometry()["WIDTH"] << "x" << Geometry()["HEIGHT"] << "\n" << log_->Tail();
  std::map<std::string, int> covered = Geometry();
  EXPECT_EQ(covered["X"], 0);
  EXPECT_EQ(covered["Y"], 0);
  e2e::Pause(0.5);  // a frame or two at the new size

  // The frame the game drew is the screen's size, and the screen shows all of it.
  SDL_Surface* frame = Screenshot();
  ASSERT_NE(frame, nullptr) << log_->Tail();
  EXPECT_EQ(frame->w, kScreenWidth);
  EXPECT_EQ(frame->h, kScreenHeight);
  XReadback screen(display_.Display());
  ASSERT_TRUE(screen.Ok()) << "cannot read the X screen back";
  int samples = 0, same = 0;
  const bool read = screen.Samples(kScreenWidth, kScreenHeight, 40, [&](int x, int y, unsigned long shown) {
    if (x >= frame->w || y >= frame->h) return;
    const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
    const Uint32 drawn = reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFFu;
    ++samples;
    // The menu moves a little between the two reads: a close colour counts.
    int far = 0;
    for (int shift : {0, 8, 16})
      far = std::max(far, std::abs(static_cast<int>((drawn >> shift) & 0xFF) - static_cast<int>((shown >> shift) & 0xFF)));
    if (far <= 24) ++same;
  });
  SDL_FreeSurface(frame);
  ASSERT_TRUE(read);
  ASSERT_GT(samples, 0);
  EXPECT_GT(same, samples * 9 / 10) << same << " of " << samples
                                    << " points of the screen show the game's frame as it drew it";

  // F11 again: the window gets its size back.
  Xdo({"key", "--window", window_, "F11"});
  EXPECT_TRUE(WaitForSize(before["WIDTH"], before["HEIGHT"]))
      << "back to " << Geometry()["WIDTH"] << "x" << Geometry()["HEIGHT"];
}

}  // namespace
