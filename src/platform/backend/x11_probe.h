#pragma once
// What the X server itself says of an SDL window, for the cases where SDL's own idea of it can be
// wrong: without a window manager, SDL takes a fullscreen request as done though nobody resized the
// window. Xlib is loaded only when asked (SDL's X11 driver has loaded it already); off X11, or where it
// cannot be loaded, every answer is nothing.
#include <optional>

struct SDL_Window;

struct X11Geometry {
  int x = 0, y = 0;  // the window's top-left corner on the root window
  int width = 0, height = 0;
};

/// Whether a window manager runs on the window's X display (one that names itself on the root
/// window, as the desktop standards ask); nothing off X11.
std::optional<bool> X11HasWindowManager(SDL_Window* window);
/// The window's place and size as the X server has them; nothing off X11.
std::optional<X11Geometry> X11WindowGeometry(SDL_Window* window);
