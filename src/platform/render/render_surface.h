#pragma once
// An offscreen picture drawn by SDL's software renderer, for drawing without a window: zorblux-sim's
// PNGs, tests and benchmarks use the same Renderer as the window does.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

class RenderSurface {
 public:
  /// A `width` x `height` pixel surface (both at least 1) with a software renderer on it.
  RenderSurface(int width, int height);
  ~RenderSurface();
  RenderSurface(const RenderSurface&) = delete;
  RenderSurface& operator=(const RenderSurface&) = delete;

  /// False (after one log line) when SDL could not make the surface or its renderer.
  bool Ok() const { return renderer_ != nullptr; }
  SDL_Renderer* Renderer() const { return renderer_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  /// The colour of pixel (x, y), from the top-left corner; transparent black outside the picture.
  SDL_Color PixelAt(int x, int y) const;
  /// The picture as 8-bit red, green and blue rows from the top-left corner (width x height x 3 bytes);
  /// empty when there is no picture.
  std::vector<std::uint8_t> Rgb() const;
  /// Writes the picture as a PNG; false with one log line when it cannot.
  bool SavePng(const std::string& path) const;

  /// Fills a rectangle (cut to the picture) with a colour.
  void Fill(const SDL_Rect& rect, SDL_Color color);
  /// Draws the PNG at `path` scaled into `rect` (cut to the picture); false with one log line when
  /// it cannot be read.
  bool Paste(const std::string& path, const SDL_Rect& rect);
  /// Writes one line of text in the game's font, centred on `centreX` below `top`; false when no font.
  bool Label(const std::string& text, int centreX, int top, int pointSize, SDL_Color color);

 private:
  int width_;
  int height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};
