#pragma once
// A resizable portrait window with SDL2: event pump (mouse and first touch as the pointer, keys, focus,
// resize), frame pacing at the target rate without spinning, and link opening.
#include <memory>
#include <string>

#include "platform/backend.h"

struct SDL_Window;
struct SDL_Renderer;

struct WindowOptions {
  int width = 450;
  int height = 800;
  bool fullscreen = false;
  std::string title = "Zorblux";
};

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  /// Opens the window; false (with a log line) when there is no display.
  bool Open(const WindowOptions& options);

  double NextFrame(int targetFps) override;
  void PumpEvents(World& world) override;
  void Present(World& world) override;
  bool OpenURL(const std::string& url) override;

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  void ToggleFullscreen();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  uint64_t lastCounter_ = 0;
  bool fullscreen_ = false;
  bool touchActive_ = false;
};
