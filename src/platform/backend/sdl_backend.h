#pragma once
// A resizable portrait window with SDL2: event pump (mouse and first touch as the pointer, the right
// button as the pointer's cancel, keys, game controllers through SDL's game controller API, plugged in
// before or during play, focus, resize), frame pacing at the target rate without spinning, and link opening. The game's screen is
// the canvas letterboxed into the window (FitCanvas); pointer positions arrive in canvas pixels, and
// the world's Renderer draws into the window, only when the picture changes. A frame that changed
// nothing lets the next one wait for input (up to the next routine or timer, at most kRestSeconds):
// a still screen costs almost nothing, and the game answers input at once.
//
// Back end: ZORBLUX_RENDERER=software or accelerated forces one. Otherwise the window takes SDL's
// accelerated renderer only on a real GPU, and SDL's software renderer (without a framebuffer texture)
// where OpenGL would itself be a software rasteriser: that costs a fraction of the memory and CPU.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/input_events.h"
#include "platform/base/math.h"
#include "platform/render/screen_fit.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;

struct WindowOptions {
  int width = 450;
  int height = 800;
  bool fullscreen = false;
  std::string title = "Zorblux";
  std::string iconFile;  // a PNG for the window's icon (taskbar, window list); none when empty
  /// Opens the sound device (Audio::OpenDevice) once the first frame is shown, so the window does
  /// not wait for the mixer and its codec libraries to load. Closed with the backend.
  bool sound = false;
};

class SdlBackend : public Backend {
 public:
  /// The longest wait for input at rest: anything polled in Update still runs ten times a second.
  static constexpr double kRestSeconds = 0.1;

  SdlBackend();
  ~SdlBackend() override;
  /// Opens the window; false (with a log line) when there is no display.
  bool Open(const WindowOptions& options);

  double NextFrame(int targetFps) override;
  void PumpEvents(World& world) override;
  /// The window's events since the last poll, for a caller that runs no world on this window (a
  /// world drawn here on a clock of its own); `stale` turns true when the window's picture was lost.
  std::vector<InputEvent> PollEvents(bool& stale);
  void Present(World& world) override;
  bool OpenURL(const std::string& url) override;
  /// A message box for a problem that stops the game before its window opens (best effort: nothing
  /// without a desktop).
  static void ShowError(const std::string& title, const std::string& text);

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  /// SDL's name of the back end in use ("software", "opengl"...), "" before Open.
  std::string RendererName() const;
  /// Where the canvas lies in the window's drawable pixels.
  CanvasViewport Canvas() const { return canvas_; }
  void ToggleFullscreen();
  void SetFullscreen(bool on);
  bool Fullscreen() const { return fullscreen_; }
  /// How often fullscreen left the window smaller than the screen (no window manager, an X server
  /// that keeps the window's size), and the size it kept the last time.
  struct CoverRefusals {
    std::uint32_t count = 0;
    int width = 0;
    int height = 0;
  };
  CoverRefusals CoverRefused() const { return coverRefused_; }
  /// Leaves fullscreen and sizes the window to `width` x `height` points.
  void SetWindowSize(int width, int height);
  /// How long the next frame may wait for input: 0 after a frame that drew (paced at the target
  /// rate), else up to the next routine or timer, at most kRestSeconds.
  double Rest() const { return rest_; }

 private:
  bool MakeWindow(const WindowOptions& options);
  /// Fullscreen without a window manager: the window itself made the screen's size and borderless,
  /// or given back its windowed size; says so when the X server keeps it smaller.
  void CoverScreen(bool on);
  void SetIcon(const std::string& file);
  bool MakeRenderer(const WindowOptions& options);
  /// Refits the canvas to the window; true when its size changed.
  bool UpdateCanvas();
  /// Window coordinates (points) to canvas pixels.
  Vec2 WindowToCanvas(float x, float y) const;

  /// Starts SDL's game controller subsystem (once).
  void StartPads();
  /// Opens the controller at SDL's `deviceIndex` and says so in `out`; one already open is left.
  void AddPad(std::vector<InputEvent>& out, int deviceIndex);
  /// Closes the controller with SDL's joystick `instanceId`, if open, and says so in `out`.
  void RemovePad(std::vector<InputEvent>& out, int instanceId);
  /// How long the next frame may wait for input after a frame that drew nothing (see Present).
  double RestSeconds(World& world) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  CanvasViewport canvas_;
  bool pointerDown_ = false;
  uint64_t lastCounter_ = 0;
  bool fullscreen_ = false;
  bool covering_ = false;  // the window is made the screen's size by hand (no window manager)
  CoverRefusals coverRefused_;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // where the window was before covering the screen
  int windowedWidth_ = 450, windowedHeight_ = 800;  // the size it opened with
  bool touchActive_ = false;
  bool soundWanted_ = false;  // the sound device is still to be opened after a presented frame
  std::vector<_SDL_GameController*> pads_;
  bool padsStarted_ = false;
  double rest_ = 0;  // seconds the next frame may wait for input; 0 paces at the target rate
};
