/*
 * Keeps a picture in memory: a 32-bit surface with a software renderer drawing into it, read back
 * by pixel or written as PNG. Both ways of reading flush the renderer first, because SDL may still
 * hold queued drawing.
 */
#include "platform/render_surface.h"

#include <SDL_image.h>

#include <algorithm>

#include "platform/log.h"

RenderSurface::RenderSurface(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // One test covers both failures, since without a surface no renderer is made.
  if (renderer_ == nullptr) Log::Error(std::string("Cannot make an offscreen picture: ") + SDL_GetError());
}

RenderSurface::~RenderSurface() {
  // The renderer draws into the surface, so it goes first.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

SDL_Color RenderSurface::PixelAt(int x, int y) const {
  if (surface_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
  // The pitch counts bytes and may include padding, so the row is found in bytes before the cast
  // to pixels.
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
  SDL_Color c;
  SDL_GetRGBA(row[x], surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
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
