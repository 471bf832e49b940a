/*
 * Keeps one picture in memory that can be drawn in two ways: through the software renderer handed
 * to callers, and by direct writes to the surface for fills, pasted pictures and labels. SDL may
 * hold renderer calls in a queue, so the methods flush it before they touch pixels; otherwise a
 * read could miss recent drawing, or older drawing could land on top of a newer direct write.
 * Direct writes are first cut or checked against the picture's bounds.
 */
#include "platform/render/render_surface.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/base/log.h"
#include "platform/render/text_cache.h"

// A width or height below 1 becomes 1. The renderer is made only on an existing surface, so a null
// renderer_ stands for either failure.
RenderSurface::RenderSurface(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_ == nullptr) Log::Error(std::string("Cannot make an offscreen picture: ") + SDL_GetError());
}

// The renderer goes first because it draws into the surface's memory.
RenderSurface::~RenderSurface() {
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

SDL_Color RenderSurface::PixelAt(int x, int y) const {
  if (surface_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
  // The pitch is a row's length in bytes and may include padding, so the row is found in bytes
  // before the cast to 32-bit pixels.
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
  SDL_Color c;
  SDL_GetRGBA(row[x], surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

std::vector<std::uint8_t> RenderSurface::Rgb() const {
  std::vector<std::uint8_t> out;
  if (surface_ == nullptr) return out;
  if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
  // Widened before multiplying, so a large picture's byte count does not overflow int.
  out.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
  std::uint8_t* to = out.data();
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
    for (int x = 0; x < width_; ++x, to += 3) SDL_GetRGB(row[x], surface_->format, &to[0], &to[1], &to[2]);
  }
  return out;
}

bool RenderSurface::SavePng(const std::string& path) const {
  if (surface_ == nullptr) return false;
  if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    Log::Error("Cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

namespace {
// The part of `rect` inside a width x height picture; empty when none.
SDL_Rect Inside(const SDL_Rect& rect, int width, int height) {
  // For example, {-10, 5, 30, 20} in a 100 x 50 picture becomes {0, 5, 20, 20}.
  const SDL_Rect bounds{0, 0, width, height};
  SDL_Rect out{0, 0, 0, 0};
  if (!SDL_IntersectRect(&rect, &bounds, &out)) return {0, 0, 0, 0};
  return out;
}
}  // namespace

void RenderSurface::Fill(const SDL_Rect& rect, SDL_Color color) {
  if (surface_ == nullptr) return;
  if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
  const SDL_Rect cut = Inside(rect, width_, height_);
  if (cut.w > 0 && cut.h > 0) SDL_FillRect(surface_, &cut, SDL_MapRGBA(surface_->format, color.r, color.g, color.b, color.a));
}

// A rectangle wholly outside the picture draws nothing and still gives true, provided the file
// could be read.
bool RenderSurface::Paste(const std::string& path, const SDL_Rect& rect) {
  if (surface_ == nullptr) return false;
  SDL_Surface* picture = IMG_Load(path.c_str());
  if (picture == nullptr) {
    Log::Error("Cannot read " + path + ": " + IMG_GetError());
    return false;
  }
  if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
  // Only rectangles inside the picture reach the blit.
  SDL_Rect dst = rect;
  const SDL_Rect cut = Inside(rect, width_, height_);
  bool ok = true;
  if (cut.w > 0 && cut.h > 0 && rect.w > 0 && rect.h > 0) {
    if (cut.w == rect.w && cut.h == rect.h) {
      ok = SDL_BlitScaled(picture, nullptr, surface_, &dst) == 0;
    } else {
      // Source pixels per drawn pixel. A 200-wide picture pasted at x -50 with width 100 has kx 2:
      // the visible 50 pixels start at source column 100 and take 100 columns. At least one source
      // pixel is kept, so strong enlargement never asks for an empty source.
      const double kx = static_cast<double>(picture->w) / rect.w, ky = static_cast<double>(picture->h) / rect.h;
      SDL_Rect src{static_cast<int>((cut.x - rect.x) * kx), static_cast<int>((cut.y - rect.y) * ky),
                   std::max(1, static_cast<int>(cut.w * kx)), std::max(1, static_cast<int>(cut.h * ky))};
      dst = cut;
      ok = SDL_BlitScaled(picture, &src, surface_, &dst) == 0;
    }
  }
  SDL_FreeSurface(picture);
  if (!ok) Log::Error("Cannot draw " + path + ": " + SDL_GetError());
  return ok;
}

bool RenderSurface::Label(const std::string& text, int centreX, int top, int pointSize, SDL_Color color) {
  if (surface_ == nullptr || text.empty()) return false;
  if (TTF_Init() != 0) return false;  // counted: paired with the TTF_Quit below
  const std::string fontFile = TextCache::FindFontFile();
  TTF_Font* font = fontFile.empty() ? nullptr : TTF_OpenFont(fontFile.c_str(), pointSize);
  SDL_Surface* line = font != nullptr ? TTF_RenderUTF8_Blended(font, text.c_str(), color) : nullptr;
  // The rendered line is a surface of its own, so the font and the library can be closed before it
  // is drawn.
  if (font != nullptr) TTF_CloseFont(font);
  TTF_Quit();
  if (line == nullptr) return false;
  if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
  SDL_Rect dst{centreX - line->w / 2, top, line->w, line->h};
  const SDL_Rect cut = Inside(dst, width_, height_);
  bool ok = true;
  // Drawn only when the whole line fits; a line crossing the picture's edge is left out and the
  // result stays true.
  if (cut.w == dst.w && cut.h == dst.h) ok = SDL_BlitSurface(line, nullptr, surface_, &dst) == 0;
  SDL_FreeSurface(line);
  return ok;
}
