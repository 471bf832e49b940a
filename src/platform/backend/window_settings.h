#pragma once
// The window's size between runs: window.json in the data directory, {"width": W, "height": H,
// "fullscreen": F} in window points; the size is the windowed one even when the game closed fullscreen. A convenience, not part of the save: a player may delete it, and the game then opens
// at its default size.
#include <string>

struct SDL_Window;

struct WindowSize {
  int width = 0;  // window points
  int height = 0;
  bool fullscreen = false;
  bool operator==(const WindowSize&) const = default;
};

inline constexpr const char* kWindowSettingsFile = "window.json";
/// Sides outside [kMinWindowSide, kMaxWindowSide] points are refused on load and on save.
inline constexpr int kMinWindowSide = 240;
inline constexpr int kMaxWindowSide = 8192;

/// The size stored in `dir`, else (defaultW, defaultH): silently when there is no file, with one log
/// line when it is unreadable, not the expected JSON or out of bounds.
WindowSize LoadWindowSize(const std::string& dir, int defaultW, int defaultH);
/// Stores a size in `dir` (through a temporary file, so a crash leaves the old one); false, with one
/// log line, when the size is out of bounds or the file cannot be written.
bool SaveWindowSize(const std::string& dir, int w, int h, bool fullscreen = false);
/// Stores `window`'s size and whether it is fullscreen. A fullscreen window keeps the windowed size
/// stored last (or `defaultW` x `defaultH`), so leaving fullscreen next run restores it. False when
/// nothing was stored.
bool SaveWindowSize(const std::string& dir, SDL_Window* window, int defaultW = 450, int defaultH = 800);
