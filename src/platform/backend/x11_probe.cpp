#include "platform/backend/x11_probe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <type_traits>

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The few Xlib calls asked for, from the libX11 the X11 driver has loaded.
struct Xlib {
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetWindowProperty) getWindowProperty = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
  decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
  decltype(&XTranslateCoordinates) translateCoordinates = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XSync) sync = nullptr;

  bool Load() {
    void* lib = SDL_LoadObject("libX11.so.6");
    if (lib == nullptr) return false;
    auto get = [lib](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, name));
      return fn != nullptr;
    };
    return get(internAtom, "XInternAtom") && get(getWindowProperty, "XGetWindowProperty") && get(free, "XFree") &&
           get(defaultRootWindow, "XDefaultRootWindow") && get(getWindowAttributes, "XGetWindowAttributes") &&
           get(translateCoordinates, "XTranslateCoordinates") && get(setErrorHandler, "XSetErrorHandler") &&
           get(sync, "XSync");
  }
};

const Xlib* LoadedXlib() {
  // Loaded once for the process: the functions of a library that stays loaded never change.
  static const Xlib xlib = [] {
    Xlib x;
    if (!x.Load()) x = Xlib{};
    return x;
  }();
  return xlib.internAtom != nullptr ? &xlib : nullptr;
}

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

std::optional<X11Window> Native(SDL_Window* window) {
  if (window == nullptr) return std::nullopt;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The window named by `of`'s `property` (a WINDOW property of one value); 0 when there is none.
Window WindowProperty(const Xlib& x, Display* display, Window of, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (x.getWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) x.free(data);
  return named;
}

}  // namespace

std::optional<bool> X11HasWindowManager(SDL_Window* window) {
  const std::optional<X11Window> native = Native(window);
  const Xlib* x = LoadedXlib();
  if (!native || x == nullptr) return std::nullopt;
  Display* display = native->display;
  const Atom check = x->internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;  // no client has ever named the atom
  const Window root = x->defaultRootWindow(display);
  // A window manager puts its own window on the root and names it there again; a window left behind
  // by one that has gone is no longer there (an error, ignored) or no longer names itself.
  XErrorHandler previous = x->setErrorHandler(IgnoreErrors);
  const Window wm = WindowProperty(*x, display, root, check);
  const bool running = wm != 0 && WindowProperty(*x, display, wm, check) == wm;
  x->sync(display, False);
  x->setErrorHandler(previous);
  return running;
}

std::optional<X11Geometry> X11WindowGeometry(SDL_Window* window) {
  const std::optional<X11Window> native = Native(window);
  const Xlib* x = LoadedXlib();
  if (!native || x == nullptr) return std::nullopt;
  Display* display = native->display;
  x->sync(display, False);
  XWindowAttributes attributes{};
  if (x->getWindowAttributes(display, native->window, &attributes) == 0) return std::nullopt;
  X11Geometry g;
  g.width = attributes.width;
  g.height = attributes.height;
  Window child = 0;
  x->translateCoordinates(display, native->window, x->defaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
  return g;
}

#else
std::optional<bool> X11HasWindowManager(SDL_Window*) { return std::nullopt; }
std::optional<X11Geometry> X11WindowGeometry(SDL_Window*) { return std::nullopt; }
#endif
