/*
 * Runs the game's window on SDL: Open makes the window and its renderer, NextFrame waits out the
 * frame, and PumpEvents turns SDL events into InputEvents queued on the World. Open must have
 * succeeded before events are pumped or fullscreen is toggled, as both work on the window it made.
 * Pointer positions and sizes are passed on in renderer output pixels, the unit Screen is also
 * given, and not in window units.
 */
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "platform/world.h"

namespace {
// Goes by keycode, so letters follow the player's keyboard layout and not the physical place of
// the key. Keys without a case become Unknown, which PumpEvents does not queue.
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
    case SDLK_p: return Key::P;
    case SDLK_F3: return Key::F3;
    case SDLK_F11: return Key::F11;
    case SDLK_F12: return Key::F12;
    default: return Key::Unknown;
  }
}
}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
  // The renderer belongs to the window and is destroyed before it. Either is still null when Open
  // stopped early.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// A failure returns at once and leaves what was already made to the destructor.
bool SdlBackend::Open(const WindowOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log::Error(std::string("Cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  // Without these two hints SDL can make up a touch for a mouse press and a mouse press for a
  // touch, and one press would reach the world as two PointerDown events.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // touches are handled as touches, once
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (window_ == nullptr) {
    Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    return false;
  }
  fullscreen_ = options.fullscreen;
  SDL_SetWindowMinimumSize(window_, 240, 400);
  // Without a GPU the software renderer without a framebuffer texture is by far the cheapest.
  const char* choice = std::getenv("ZORBLUX_RENDERER");
  // Only the exact text "accelerated" asks for the GPU; an unset variable or any other value takes
  // the software renderer.
  const bool accelerated = choice != nullptr && std::strcmp(choice, "accelerated") == 0;
  // Has to come before the renderer is created, because SDL looks at the hint when it sets up the
  // window's framebuffer.
  if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
  // With no flags SDL may take whichever driver works, so a failed first choice does not end the
  // start-up.
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  int w = 0, h = 0;
  // On a high-density display the output has more pixels than the window has units, so the size is
  // asked of the renderer and not taken from the options.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  Screen::Set(w, h);
  // Starts the clock for the first NextFrame, whose result would otherwise count from zero.
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

// Returns the seconds since the previous call, or since Open for the first one, wait included. A
// targetFps of 0 or less skips the wait.
double SdlBackend::NextFrame(int targetFps) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  if (targetFps > 0) {
    const double frame = 1.0 / targetFps;
    // Sleep most of the wait, then spin only the last fraction of a millisecond.
    for (;;) {
      const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / freq;
      const double left = frame - elapsed;
      if (left <= 0) break;
      // Sleeps a millisecond less than needed, because SDL_Delay may overrun. At 60 fps a frame is
      // 16.67 ms; with 10 ms gone 6.67 ms are left, and the cast cuts 5.67 down to a 5 ms sleep.
      // The rest is passed by yielding with SDL_Delay(0) until 0.5 ms or less remains.
      if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
      else if (left > 0.0005) SDL_Delay(0);
      else break;
    }
  }
  const uint64_t now = SDL_GetPerformanceCounter();
  const double elapsed = static_cast<double>(now - lastCounter_) / freq;
  // Stores the same reading that ended the measurement, so no time is lost between two frames.
  lastCounter_ = now;
  return elapsed;
}

void SdlBackend::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  // Desktop fullscreen keeps the desktop's resolution; 0 returns to a normal window. The new size
  // comes back through PumpEvents as a Resized event.
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlBackend::PumpEvents(World& world) {
  SDL_Event e;
  auto pixelScale = [this](float& sx, float& sy) {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    // A window 450 units wide with 900 output pixels gives a factor of 2, so a click at x = 100 is
    // reported at 200. A zero window size falls back to 1 and avoids the division.
    sx = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
    sy = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
  };
  while (SDL_PollEvent(&e)) {
    InputEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.type = InputEventType::Quit;
        world.QueueEvent(ev);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Holding a key makes SDL repeat the key-down; only the first one counts as a press.
        if (e.key.repeat) break;
        ev.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
        ev.key = MapKey(e.key.keysym.sym);
        // F11 is acted on here and is still queued for the world like other mapped keys.
        if (ev.key == Key::F11 && e.type == SDL_KEYDOWN) ToggleFullscreen();
        if (ev.key != Key::Unknown) world.QueueEvent(ev);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        // Button events count for the left button only, while motion passes whether or not a
        // button is held.
        if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
        float sx, sy;
        pixelScale(sx, sy);
        const int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        const int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown
                  : e.type == SDL_MOUSEBUTTONUP ? InputEventType::PointerUp
                                                : InputEventType::PointerMove;
        ev.screen = {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
        world.QueueEvent(ev);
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
        int pw = 1, ph = 1;
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        ev.type = e.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                  : e.type == SDL_FINGERUP ? InputEventType::PointerUp
                                           : InputEventType::PointerMove;
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // output size directly: 0.5 on a 1080 pixel wide output is 540. The mouse's pixelScale
        // does not apply here.
        ev.screen = {e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)};
        world.QueueEvent(ev);
        break;
      }
      case SDL_WINDOWEVENT:
        // SIZE_CHANGED is sent for resizes by the player and by the program alike, so a fullscreen
        // switch is covered too.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int pw = 1, ph = 1;
          SDL_GetRendererOutputSize(renderer_, &pw, &ph);
          ev.type = InputEventType::Resized;
          ev.width = pw;
          ev.height = ph;
          world.QueueEvent(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ev.type = InputEventType::FocusLost;
          world.QueueEvent(ev);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          ev.type = InputEventType::FocusGained;
          world.QueueEvent(ev);
        }
        break;
      default:
        break;
    }
  }
}

void SdlBackend::Present(World&) {
  // Drawing arrives with the renderer; until then the frame is cleared to the game's background.
  SDL_SetRenderDrawColor(renderer_, 10, 12, 30, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

bool SdlBackend::OpenURL(const std::string& url) {
  // SDL hands the link to the desktop's opener directly; no shell ever sees it.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error(std::string("Cannot open link: ") + SDL_GetError());
    return false;
  }
  // True means the link was handed over, not that a page has opened.
  return true;
}
