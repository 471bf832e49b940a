#pragma once
// The window's size between runs: window.json in the data directory, {"width": W, "height": H} in
// window points. A convenience, not part of the save: a player may delete it, and the game then opens
// at its default size.
#include <string>

struct SDL_Window;

struct WindowSize {
  int width = 0;  // window points
  int height = 0;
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
bool SaveWindowSize(const std::string& dir, int w, int h);
/// Stores `window`'s size as it is now. A fullscreen window stores nothing, so the windowed size the
/// player chose last is kept. False when nothing was stored.
bool SaveWindowSize(const std::string& dir, SDL_Window* window);
