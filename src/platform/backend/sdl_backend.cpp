#include "platform/backend/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/audio/audio.h"
#include "platform/backend/x11_probe.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace {
Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_w: return Key::W;
    case SDLK_a: return Key::A;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    case SDLK_r: return Key::R;
    case SDLK_n: return Key::N;
    case SDLK_p: return Key::P;
    case SDLK_F3: return Key::F3;
    case SDLK_F11: return Key::F11;
    case SDLK_F12: return Key::F12;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    default: return Key::Unknown;
  }
}

PadButton MapPadButton(Uint8 b) {
  switch (static_cast<SDL_GameControllerButton>(b)) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Count;
  }
}

PadAxis MapPadAxis(Uint8 a) {
  switch (static_cast<SDL_GameControllerAxis>(a)) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return PadAxis::Count;
  }
}

// SDL's axis range to -1..1 (sticks) or 0..1 (triggers, which SDL reports from 0 up).
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }
}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
  Audio::CloseDevice();  // the mixer's device goes before SDL does
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

namespace {
// Whether the machine shows a GPU render node; without one OpenGL can only be a software rasteriser.
bool HasGpuDevice() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// The OpenGL implementation behind an OpenGL renderer, when it is one of Mesa's CPU rasterisers.
bool IsSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
  if (name == nullptr) return false;
  const std::string text = name;
  Log::Debug("OpenGL renderer: " + text);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"})
    if (text.find(soft) != std::string::npos) return true;
  return false;
}
}  // namespace

// The window manager shows this in its task bar and window list (_NET_WM_ICON on X11).
void SdlBackend::SetIcon(const std::string& file) {
  if (file.empty()) return;
  SDL_Surface* icon = IMG_Load(file.c_str());
  if (icon == nullptr) {
    Log::Warning("Window icon \"" + file + "\" not loaded: " + IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool SdlBackend::MakeWindow(const WindowOptions& options) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (window_ == nullptr) {
    Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 240, 400);
  SetIcon(options.iconFile);
  return true;
}

bool SdlBackend::MakeRenderer(const WindowOptions& options) {
  const char* setting = std::getenv("ZORBLUX_RENDERER");
  const std::string choice = setting != nullptr ? setting : "";
  if (!choice.empty() && choice != "software" && choice != "accelerated" && choice != "auto")
    Log::Error("ZORBLUX_RENDERER is software, accelerated or auto, not \"" + choice + "\"; choosing by itself");
  bool accelerated = choice == "accelerated";
  if (choice != "software" && choice != "accelerated") {
    accelerated = HasGpuDevice();
    if (!accelerated) Log::Debug("No GPU render node: the software renderer is used");
  }
  if (accelerated) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ != nullptr && choice != "accelerated" && IsSoftwareOpenGl(renderer_)) {
      // OpenGL on the CPU: the software renderer does the same for far less. A fresh window drops
      // the OpenGL surface the first renderer asked for.
      Log::Debug("OpenGL runs on the CPU here: the software renderer is used");
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      if (!MakeWindow(options)) return false;
    }
  }
  if (renderer_ == nullptr) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  Log::Debug("Renderer back end: " + RendererName());
  return true;
}

std::string SdlBackend::RendererName() const {
  SDL_RendererInfo info;
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
  return info.name;
}

bool SdlBackend::Open(const WindowOptions& options) {
#ifdef __GLIBC__
  // Rasterising SVGs makes and frees surfaces of up to a screen's size. By default glibc raises its
  // mmap threshold past each one freed and keeps later ones in a heap it never gives back, so the
  // window's memory grows by megabytes over a minute; a fixed threshold returns them at once.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log::Error(std::string("Cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // touches are handled as touches, once
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  fullscreen_ = options.fullscreen;
  windowedWidth_ = options.width;
  windowedHeight_ = options.height;
  soundWanted_ = options.sound;
  if (!MakeWindow(options) || !MakeRenderer(options)) return false;
  if (fullscreen_ && X11HasWindowManager(window_) == false) CoverScreen(true);  // opened fullscreen
  UpdateCanvas();
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

bool SdlBackend::UpdateCanvas() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const CanvasViewport fitted = FitCanvas(w, h);
  const bool resized = fitted.width != canvas_.width || fitted.height != canvas_.height;
  canvas_ = fitted;
  if (resized) Screen::Set(canvas_.width, canvas_.height);
  return resized;
}

Vec2 SdlBackend::WindowToCanvas(float x, float y) const {
  // Window points to drawable pixels (they differ on a high-DPI screen), then into the canvas.
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
  return OutputToCanvas(canvas_, {x * sx, y * sy});
}

double SdlBackend::NextFrame(int targetFps) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  if (rest_ > 0) {
    // Nothing moved: sleep until input comes (it is handled in this frame) or the rest is over.
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / freq;
    const double left = rest_ - elapsed;
    if (left > 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000.0));
  } else if (targetFps > 0) {
    const double frame = 1.0 / targetFps;
    // Sleep most of the wait, then spin only the last fraction of a millisecond.
    for (;;) {
      const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / freq;
      const double left = frame - elapsed;
      if (left <= 0) break;
      if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
      else if (left > 0.0005) SDL_Delay(0);
      else break;
    }
  }
  const uint64_t now = SDL_GetPerformanceCounter();
  const double elapsed = static_cast<double>(now - lastCounter_) / freq;
  lastCounter_ = now;
  return elapsed;
}

void SdlBackend::ToggleFullscreen() { SetFullscreen(!fullscreen_); }

void SdlBackend::SetFullscreen(bool on) {
  fullscreen_ = on;
  // Without a window manager nobody acts on SDL's fullscreen request, yet SDL takes the window as
  // the screen's size and draws a frame that size into it: the window is sized by hand instead.
  if (X11HasWindowManager(window_) == false) {
    CoverScreen(on);
    return;
  }
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlBackend::CoverScreen(bool on) {
  // A window opened fullscreen is so only in SDL's idea of it, which nobody acted on: dropped first,
  // so that SDL moves and sizes the window itself.
  const bool sdlFullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (sdlFullscreen) SDL_SetWindowFullscreen(window_, 0);
  SDL_Rect screen{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (on) {
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) {
      Log::Warning(std::string("Fullscreen: the screen's size is unknown, the window stays as it is: ") +
                   SDL_GetError());
      fullscreen_ = false;
      return;
    }
    if (!sdlFullscreen && !covering_) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    covering_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    const bool known = covering_ && windowed_.w > 0 && windowed_.h > 0;
    const int w = known ? windowed_.w : windowedWidth_, h = known ? windowed_.h : windowedHeight_;
    SDL_SetWindowSize(window_, w, h);
    if (known)
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    else
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    covering_ = false;
  }
  // What the X server has is what is drawn into: SDL's size follows it if it differs.
  const std::optional<X11Geometry> real = X11WindowGeometry(window_);
  if (!real) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (real->width != w || real->height != h) SDL_SetWindowSize(window_, real->width, real->height);
  if (on && (real->width != screen.w || real->height != screen.h)) {
    Log::Warning("Fullscreen: without a window manager the window cannot cover the " + std::to_string(screen.w) +
                 "x" + std::to_string(screen.h) + " screen; it stays " + std::to_string(real->width) + "x" +
                 std::to_string(real->height));
    coverRefused_ = {coverRefused_.count + 1, real->width, real->height};
    fullscreen_ = false;
    return;
  }
  Log::Debug(std::string("Fullscreen ") + (on ? "on" : "off") + " without a window manager: the window is " +
            std::to_string(real->width) + "x" + std::to_string(real->height) + " at " + std::to_string(real->x) +
            "," + std::to_string(real->y));
}

void SdlBackend::SetWindowSize(int width, int height) {
  if (fullscreen_) SetFullscreen(false);
  SDL_SetWindowSize(window_, width, height);
}

void SdlBackend::StartPads() {
  padsStarted_ = true;
  // Controllers are optional: without the subsystem the game still plays by mouse and keys. Those
  // plugged in already, and any plugged in later, arrive as device-added events.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warning(std::string("Game controllers unavailable: ") + SDL_GetError());
}

void SdlBackend::PumpEvents(World& world) {
  // After the first picture, so the window is up before the controllers are looked for.
  if (!padsStarted_ && world.Clock().frameCount > 0) StartPads();
  // The world draws itself into the window.
  ::Renderer& drawing = world.System<::Renderer>();
  if (drawing.Target() != renderer_) {
    drawing.SetTarget(renderer_);
    drawing.SetDrawOnlyOnChange(true);  // the window keeps its picture until it is drawn again
  }
  bool stale = false;
  for (const InputEvent& e : PollEvents(stale)) world.QueueEvent(e);
  if (stale) drawing.Invalidate();  // the window's picture is gone or stale
}

std::vector<InputEvent> SdlBackend::PollEvents(bool& stale) {
  std::vector<InputEvent> out;
  // Without a window manager a fullscreen switch may send no size event: follow the drawable itself.
  if (UpdateCanvas()) {
    InputEvent resized;
    resized.type = InputEventType::Resized;
    resized.width = canvas_.width;
    resized.height = canvas_.height;
    out.push_back(resized);
  }

  // A press in the bars around the canvas acts on the canvas's nearest edge, as a drag that leaves the
  // canvas keeps going along it: the bars look like the playfield, so they take presses as it does.
  auto pointer = [&](InputEventType type, Vec2 onCanvas) {
    if (type == InputEventType::PointerDown) {
      pointerDown_ = true;
    } else if (type == InputEventType::PointerUp) {
      if (!pointerDown_) return;
      pointerDown_ = false;
    }
    InputEvent ev;
    ev.type = type;
    ev.screen = ClampToCanvas(canvas_, onCanvas);
    out.push_back(ev);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.type = InputEventType::Quit;
        out.push_back(ev);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        ev.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
        ev.key = MapKey(e.key.keysym.sym);
        if (ev.key == Key::F11 && e.type == SDL_KEYDOWN) ToggleFullscreen();
        if (ev.key != Key::Unknown) out.push_back(ev);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_RIGHT) {
          ev.type = InputEventType::PointerCancel;
          out.push_back(ev);
          break;
        }
        if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
        const int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        const int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown
                : e.type == SDL_MOUSEBUTTONUP ? InputEventType::PointerUp
                                              : InputEventType::PointerMove,
                WindowToCanvas(static_cast<float>(x), static_cast<float>(y)));
        break;
      }
      case SDL_MOUSEWHEEL: {
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        ev.type = InputEventType::Wheel;
        ev.wheel = {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)};
        if (ev.wheel.x != 0.0f || ev.wheel.y != 0.0f) out.push_back(ev);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // The first finger is the pointer; others are ignored.
        if (e.type == SDL_FINGERDOWN) {
          if (touchActive_) break;
          touchActive_ = true;
        } else if (!touchActive_) {
          break;
        }
        if (e.type == SDL_FINGERUP) touchActive_ = false;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        pointer(e.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                : e.type == SDL_FINGERUP ? InputEventType::PointerUp
                                         : InputEventType::PointerMove,
                WindowToCanvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh)));
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        AddPad(out, e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        RemovePad(out, e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        ev.padButton = MapPadButton(e.cbutton.button);
        if (ev.padButton == PadButton::Count) break;
        ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::PadButtonDown : InputEventType::PadButtonUp;
        out.push_back(ev);
        break;
      case SDL_CONTROLLERAXISMOTION:
        ev.padAxis = MapPadAxis(e.caxis.axis);
        if (ev.padAxis == PadAxis::Count) break;
        ev.type = InputEventType::PadAxisMoved;
        ev.axisValue = AxisValue(e.caxis.value);
        out.push_back(ev);
        break;
      case SDL_DROPFILE:
        // SDL hands over the path's memory; a path longer than any the system allows is no file.
        if (e.drop.file != nullptr) {
          const std::size_t length = std::strlen(e.drop.file);
          if (length > 0 && length < 4096) {
            ev.type = InputEventType::FileDropped;
            ev.path = e.drop.file;
            out.push_back(ev);
          }
          SDL_free(e.drop.file);
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          stale = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          if (UpdateCanvas()) {
            ev.type = InputEventType::Resized;
            ev.width = canvas_.width;
            ev.height = canvas_.height;
            out.push_back(ev);
          }
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ev.type = InputEventType::FocusLost;
          out.push_back(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          ev.type = InputEventType::FocusGained;
          out.push_back(ev);
        }
        break;
      default:
        break;
    }
  }
  return out;
}

void SdlBackend::AddPad(std::vector<InputEvent>& out, int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (pad == nullptr) {
    Log::Warning(std::string("Game controller ") + std::to_string(deviceIndex) + " not opened: " + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (std::any_of(pads_.begin(), pads_.end(), [id](SDL_GameController* p) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
      })) {
    SDL_GameControllerClose(pad);  // opened already (SDL counts each open)
    return;
  }
  pads_.push_back(pad);
  const char* name = SDL_GameControllerName(pad);
  Log::Debug(std::string("Game controller connected: ") + (name != nullptr ? name : "unnamed"));
  out.push_back(InputEvent(InputEventType::PadAdded));
}

void SdlBackend::RemovePad(std::vector<InputEvent>& out, int instanceId) {
  const auto at = std::find_if(pads_.begin(), pads_.end(), [instanceId](SDL_GameController* p) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == instanceId;
  });
  if (at == pads_.end()) return;
  const char* name = SDL_GameControllerName(*at);
  Log::Debug(std::string("Game controller disconnected: ") + (name != nullptr ? name : "unnamed"));
  SDL_GameControllerClose(*at);
  pads_.erase(at);
  out.push_back(InputEvent(InputEventType::PadRemoved));
}

void SdlBackend::Present(World& world) {
  // The world's Renderer has drawn the frame during its Render step, unless nothing changed: the
  // window then still shows it.
  const ::Renderer* drawing = world.FindSystem<::Renderer>();
  if (drawing == nullptr || drawing->DrewLastFrame()) {
    SDL_RenderPresent(renderer_);
    rest_ = 0;
    if (soundWanted_) {
      // The first frame is on screen: now the mixer may load (no device: one log line, silent).
      soundWanted_ = false;
      Audio::OpenDevice();
    }
    return;
  }
  rest_ = RestSeconds(world);
}

double SdlBackend::RestSeconds(World& world) const {
  // On exact frames each frame is 1/60 s of game time: a frame that waited longer would slow the game.
  if (world.Clock().exactFrames) return 0;
  // Tweens run on game time: while it moves, a live tween (perhaps still in its delay) is work.
  if (world.Clock().timeScale > 0.0f) {
    const TweenSystem* tweens = world.FindSystem<TweenSystem>();
    if (tweens != nullptr && tweens->Count() > 0) return 0;
  }
  return std::min(kRestSeconds, world.SecondsToNextDue());
}

bool SdlBackend::OpenURL(const std::string& url) {
#ifdef __linux__
  // SDL starts xdg-open and reports success whether or not it exists: ask first, so the game can
  // show the link instead of doing nothing visible.
  bool opener = false;
  if (const char* path = std::getenv("PATH")) {
    std::string dirs = path;
    for (std::size_t start = 0; !opener && start <= dirs.size();) {
      const std::size_t end = std::min(dirs.find(':', start), dirs.size());
      const std::string dir = dirs.substr(start, end - start);
      if (!dir.empty() && access((dir + "/xdg-open").c_str(), X_OK) == 0) opener = true;
      start = end + 1;
    }
  }
  if (!opener) {
    Log::Warning("Cannot open link " + url + ": xdg-open is not installed");
    return false;
  }
#endif
  // SDL hands the link to the desktop's opener directly; no shell ever sees it.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error(std::string("Cannot open link: ") + SDL_GetError());
    return false;
  }
  return true;
}

void SdlBackend::ShowError(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}
