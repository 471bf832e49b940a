/*
 * Turns sprite names into textures: an SVG is drawn afresh at the pixel sizes asked for, while a
 * PNG keeps the one raster made at load. Find loads a name on first use; Raster and TurnedRaster
 * then go through Lookup, which picks a stored raster or has MakeRaster draw one. The frame
 * counter stamps each SVG raster handed out from an exact match, and a running byte total tracks
 * texture memory. EndFrame has to be called once per frame: it renews the allowance of new rasters
 * and lets old ones go. Raster pointers point into a sprite's vector, so use them before the next
 * lookup or EndFrame.
 */
#include "platform/render/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"
#include "platform/render/svg_text.h"

namespace {
// An empty file counts as read: copying no characters sets the fail bit on the string stream, not
// on the file stream.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = std::move(text).str();
  return static_cast<bool>(in) || in.eof();
}

bool FileExists(const std::string& path) { return static_cast<bool>(std::ifstream(path, std::ios::binary)); }

// Whether every pixel of a 32-bit surface is fully opaque.
bool IsOpaque(SDL_Surface* surface) {
  // No alpha mask means the format has no alpha channel to look at.
  if (surface->format->Amask == 0) return true;
  if (SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  const Uint32 amask = surface->format->Amask;
  for (int y = 0; y < surface->h && opaque; ++y) {
    // The pitch is in bytes and can exceed four times the width, so the row is found on a byte
    // pointer before the cast.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      if ((row[x] & amask) != amask) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(surface);
  return opaque;
}

// A texture of the surface. The software renderer blends ARGB8888 onto its own pixels fastest, so
// it gets that layout whatever the decoder gave.
SDL_Texture* MakeTexture(SDL_Renderer* target, SDL_Surface* surface, bool software) {
  if (!software || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return SDL_CreateTextureFromSurface(target, surface);
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  // If conversion fails, the original layout still gives a texture, only in a format that may
  // blend slower.
  if (converted == nullptr) return SDL_CreateTextureFromSurface(target, surface);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(target, converted);
  SDL_FreeSurface(converted);
  return texture;
}

// Four bytes a pixel, so 100 x 50 counts as 20000. The same sum is added on creation and taken off
// on release, so a raster's size must not change in between.
size_t BytesOf(const SpriteRaster& r) { return static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 4; }

int ClampPixels(float v) {
  // Written as a negated test so that NaN, like zero and negatives, ends up as 1 and never reaches
  // lround.
  if (!(v > 0.0f)) return 1;
  return std::clamp(static_cast<int>(std::lround(v)), 1, SpriteCache::kMaxPixels);
}
}  // namespace

// The name is joined to the sprite directory to form a path, so a leading slash and any ".." are
// refused; the latter also rules out a name such as "a..b". Single slashes inside are allowed for
// subfolders.
bool IsValidSpriteName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/' || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Spaces too: skins are named as the catalogue names them ("SkinSpecial/Eight Ball").
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '/' || c == ' ';
    if (!ok) return false;
  }
  return name.find("..") == std::string_view::npos && name.find("//") == std::string_view::npos;
}

// Takes the larger ratio, so the scaled picture fills the box and may overflow on one side: 100 x
// 50 into 200 x 200 gives max(2, 4) = 4, hence 400 x 200.
float CoverScale(float naturalWidth, float naturalHeight, float width, float height) {
  if (!(naturalWidth > 0) || !(naturalHeight > 0)) return 1.0f;
  return std::max(width / naturalWidth, height / naturalHeight);
}

// linear_ also serves as the "not the software renderer" flag: its negation is what MakeTexture
// receives. If the query fails, it keeps its initial value.
SpriteCache::SpriteCache(SDL_Renderer* target) : target_(target) {
  SDL_RendererInfo info;
  if (target_ != nullptr && SDL_GetRendererInfo(target_, &info) == 0)
    linear_ = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

// SDL_DestroyRenderer frees a renderer's textures itself, so the cache must be destroyed before
// the renderer.
SpriteCache::~SpriteCache() {
  for (auto& [name, sprite] : sprites_) Release(sprite);
}

// Forgets failed lookups along with loaded sprites, so names are tried again in the new directory.
// Pointers obtained earlier from Find or Raster are invalid afterwards.
void SpriteCache::SetDirectory(std::string directory) {
  for (auto& [name, sprite] : sprites_) Release(sprite);
  sprites_.clear();
  directory_ = std::move(directory);
}

void SpriteCache::Release(SpriteInfo& sprite) {
  for (SpriteRaster& r : sprite.rasters)
    if (r.texture != nullptr) {
      SDL_DestroyTexture(r.texture);
      // The total is unsigned; taking off at most what is there keeps it from wrapping around.
      bytes_ -= std::min(bytes_, BytesOf(r));
    }
  sprite.rasters.clear();
}

// Failures are stored too, with found unset, so a missing sprite costs one disk lookup and one log
// line rather than one per draw.
const SpriteInfo* SpriteCache::Find(std::string_view name) {
  auto it = sprites_.find(name);
  if (it == sprites_.end()) it = sprites_.emplace(std::string(name), Load(name)).first;
  return it->second.found ? &it->second : nullptr;
}

// The .svg is tried before the .png. An .svg that exists but cannot be decoded ends the search:
// the .png beside it is not tried.
SpriteInfo SpriteCache::Load(std::string_view name) {
  SpriteInfo sprite;
  const std::string shown(name);
  if (!IsValidSpriteName(name)) {
    Log::Error("Sprite \"" + shown + "\" refused: not a plain sprite name");
    return sprite;
  }
  const std::string base = directory_ + "/" + shown;
  if (ReadFile(base + ".svg", sprite.svgText)) {
    // Only a document with a root tag goes to the loader (which leaks on some broken ones).
    SDL_RWops* rw = HasSvgRoot(sprite.svgText)
                        ? SDL_RWFromConstMem(sprite.svgText.data(), static_cast<int>(sprite.svgText.size()))
                        : nullptr;
    // This first decode only serves to learn the natural size and prove that the document loads;
    // the surface is dropped and the text is kept for drawing at other sizes.
    SDL_Surface* natural = rw != nullptr ? IMG_LoadSVG_RW(rw) : nullptr;
    if (rw != nullptr) SDL_RWclose(rw);
    if (natural == nullptr || natural->w <= 0 || natural->h <= 0) {
      if (natural != nullptr) SDL_FreeSurface(natural);
      Log::Error("Sprite \"" + shown + "\" cannot be read from " + base + ".svg");
      sprite.svgText.clear();
      return sprite;
    }
    sprite.naturalWidth = static_cast<float>(natural->w);
    sprite.naturalHeight = static_cast<float>(natural->h);
    SDL_FreeSurface(natural);
    if (auto slice = SvgRootAttribute(sprite.svgText, "data-slice")) {
      char* end = nullptr;
      const float v = std::strtof(slice->c_str(), &end);
      // The two borders together must be smaller than the shorter side: for 100 x 60, 29 passes
      // and 30 does not. strtof stops at the first character it cannot use, so "12px" reads as 12.
      // A bad value is logged and the sprite still loads.
      if (end != slice->c_str() && std::isfinite(v) && v > 0 &&
          2 * v < std::min(sprite.naturalWidth, sprite.naturalHeight))
        sprite.slice = v;
      else
        Log::Error("Sprite \"" + shown + "\": data-slice \"" + *slice + "\" is not a border that fits; drawn whole");
    }
    sprite.svg = true;
    sprite.found = true;
    return sprite;
  }
  const std::string png = base + ".png";
  if (FileExists(png)) {
    SDL_Surface* surface = IMG_Load(png.c_str());
    SDL_Texture* texture = surface != nullptr ? MakeTexture(target_, surface, !linear_) : nullptr;
    if (texture == nullptr) {
      Log::Error("Sprite \"" + shown + "\" cannot be read from " + png + ": " + SDL_GetError());
      if (surface != nullptr) SDL_FreeSurface(surface);
      return sprite;
    }
    SpriteRaster r;
    r.texture = texture;
    r.width = surface->w;
    r.height = surface->h;
    // For a PNG the request equals the real size, as no other size will be made.
    r.requestWidth = r.width;
    r.requestHeight = r.height;
    r.opaque = IsOpaque(surface);
    SDL_FreeSurface(surface);
    bytes_ += BytesOf(r);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    sprite.naturalWidth = static_cast<float>(r.width);
    sprite.naturalHeight = static_cast<float>(r.height);
    sprite.rasters.push_back(r);
    sprite.found = true;
    return sprite;
  }
  Log::Error("Sprite \"" + shown + "\" not found (" + base + ".svg or .png); a plain shape stands in");
  return sprite;
}

// Writes to `out` only when everything succeeded. `turn` counts quarter degrees, so 180 means 45
// degrees; bit 1 of `flips` mirrors horizontally and bit 2 vertically.
bool SpriteCache::MakeRaster(SpriteInfo& sprite, int requestWidth, int requestHeight, int turn, uint8_t flips,
                             SpriteRaster& out) {
  const std::optional<std::string> sized =
      turn == 0 && flips == 0
          ? SvgAtSize(sprite.svgText, requestWidth, requestHeight, sprite.naturalWidth, sprite.naturalHeight)
          : SvgTurned(sprite.svgText, requestWidth, requestHeight, sprite.naturalWidth, sprite.naturalHeight,
                      static_cast<float>(turn) * 0.25f, (flips & 1) != 0, (flips & 2) != 0);
  if (!sized) return false;
  // The stream reads straight from `sized` without copying, so the string has to live until the
  // stream is closed.
  SDL_RWops* rw = SDL_RWFromConstMem(sized->data(), static_cast<int>(sized->size()));
  SDL_Surface* surface = rw != nullptr ? IMG_LoadSVG_RW(rw) : nullptr;
  if (rw != nullptr) SDL_RWclose(rw);
  if (surface == nullptr) return false;
  SDL_Texture* texture = MakeTexture(target_, surface, !linear_);
  if (texture == nullptr) {
    SDL_FreeSurface(surface);
    return false;
  }
  out.texture = texture;
  out.width = surface->w;
  out.height = surface->h;
  // The request is the key that Lookup matches. It is kept apart from the real size, which comes
  // from the decoder and can differ, as for a turned picture.
  out.requestWidth = requestWidth;
  out.requestHeight = requestHeight;
  out.turn = turn;
  out.flips = flips;
  out.opaque = IsOpaque(surface);
  out.lastUsed = frame_;
  SDL_FreeSurface(surface);
  bytes_ += BytesOf(out);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return true;
}

const SpriteRaster* SpriteCache::Raster(const SpriteInfo& constSprite, float width, float height) {
  // Rasters are cache state; the sprite itself stays as loaded.
  SpriteInfo& sprite = const_cast<SpriteInfo&>(constSprite);
  // A PNG ignores the asked size; the caller stretches its single raster.
  if (!sprite.svg) {
    if (sprite.rasters.empty()) return nullptr;
    sprite.rasters.front().lastUsed = frame_;
    return &sprite.rasters.front();
  }
  return Lookup(sprite, ClampPixels(width), ClampPixels(height), 0, 0);
}

const SpriteRaster* SpriteCache::TurnedRaster(const SpriteInfo& constSprite, float width, float height, int turn,
                                              uint8_t flips) {
  SpriteInfo& sprite = const_cast<SpriteInfo&>(constSprite);
  if (!sprite.svg) return nullptr;
  // Brings the turn into 0..1439 so that equal angles share a raster; the second modulo handles
  // negatives: -90 becomes 1350.
  return Lookup(sprite, ClampPixels(width), ClampPixels(height), ((turn % 1440) + 1440) % 1440, flips);
}

// Returns an exact match, a new raster or the nearest one in size with the same turn and flips;
// null when there is none of these. Upright sprites whose size keeps changing are moved from exact
// sizes to a ladder of steps, which limits how many rasters an animation makes.
const SpriteRaster* SpriteCache::Lookup(SpriteInfo& sprite, int w, int h, int turn, uint8_t flips) {
  SpriteRaster* nearest = nullptr;
  float nearestDistance = 0.0f;
  int upright = 0;
  bool exact = false;
  for (const SpriteRaster& r : sprite.rasters) {
    if (r.turn != turn || r.flips != flips) continue;
    exact = exact || (r.requestWidth == w && r.requestHeight == h);
    ++upright;
  }
  const bool plain = turn == 0 && flips == 0;
  // This compares the size as asked, before the ladder. A sprite on the ladder that asks for a
  // size between steps therefore misses on each draw, which keeps the miss frame recent and the
  // ladder in force.
  if (plain && !exact) {
    if (frame_ - sprite.lastMissFrame > kKeepFrames) {  // at rest for long
      sprite.sizeChanges = 0;
      sprite.ladderWidth = sprite.ladderHeight = 0;
    }
    sprite.lastMissFrame = frame_;
  }
  if (plain && (sprite.ladderWidth > 0 || (upright >= kExactSizes && sprite.sizeChanges >= kExactSizes))) {
    // Shown at many sizes: each side goes up to the next step of the ladder, even where an exact
    // size was made before, so those go out of use and are let go.
    const auto ladder = [](int side) {
      // Steps are evenly spaced in the logarithm, kLadderSteps to a doubling. With four, 100 would
      // give ceil(26.58) / 4 = 6.75, and 2^6.75 rounds to 108. The 1e-9 keeps a side already on a
      // step from being pushed to the next by rounding error.
      const double step = std::ceil(std::log2(static_cast<double>(side)) * kLadderSteps - 1e-9) / kLadderSteps;
      return std::clamp(static_cast<int>(std::lround(std::exp2(step))), side, kMaxPixels);
    };
    // The ladder only climbs until it is reset, so a sprite that shrinks and grows again keeps
    // using its largest step.
    w = sprite.ladderWidth = std::max(ladder(w), sprite.ladderWidth);
    h = sprite.ladderHeight = std::max(ladder(h), sprite.ladderHeight);
    // The sizes made before (and smaller steps) are out of use: let them go, unless drawn this frame.
    for (size_t i = sprite.rasters.size(); i-- > 0;) {
      const SpriteRaster& r = sprite.rasters[i];
      if (r.turn != 0 || r.flips != 0 || r.lastUsed >= frame_ || (r.requestWidth == w && r.requestHeight == h)) continue;
      SDL_DestroyTexture(r.texture);
      bytes_ -= std::min(bytes_, BytesOf(r));
      sprite.rasters.erase(sprite.rasters.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // `nearest` may only be chosen after the erasing above, which moves the vector's elements.
  for (SpriteRaster& r : sprite.rasters) {
    if (r.turn != turn || r.flips != flips) continue;
    if (r.requestWidth == w && r.requestHeight == h) {
      r.lastUsed = frame_;
      return &r;
    }
    // Distance is measured in ratios, so half and double the size count as equally far: about 0.69
    // for each side.
    const float d = std::fabs(std::log(static_cast<float>(r.requestWidth) / static_cast<float>(w))) +
                    std::fabs(std::log(static_cast<float>(r.requestHeight) / static_cast<float>(h)));
    if (nearest == nullptr || d < nearestDistance) {
      nearest = &r;
      nearestDistance = d;
    }
  }
  // Over the allowance, a raster of another size stands in. An upright sprite with nothing to show
  // is still drawn, but a turned one yields null, and DrawSprite then rotates the upright raster
  // instead.
  if (madeThisFrame_ >= kMaxRastersPerFrame && (nearest != nullptr || turn != 0 || flips != 0)) {
    if (nearest != nullptr) nearest->lastUsed = frame_;
    return nearest;
  }
  SpriteRaster made;
  if (!MakeRaster(sprite, w, h, turn, flips, made)) return nearest;
  ++madeThisFrame_;
  if (plain) {
    // New sizes in frames close together: a size that changes over time, not several sizes at once.
    if (sprite.lastMakeFrame != 0 && sprite.lastMakeFrame != frame_ && frame_ - sprite.lastMakeFrame <= kChangeFrames)
      ++sprite.sizeChanges;
    sprite.lastMakeFrame = frame_;
  }
  // Growing the vector can move its elements, so raster pointers handed out earlier for this
  // sprite may no longer be valid.
  sprite.rasters.push_back(made);
  return &sprite.rasters.back();
}

void SpriteCache::EndFrame() {
  madeThisFrame_ = 0;
  // Must come before the counter moves on: Evict spares rasters stamped with the current frame,
  // and after the increment none would match.
  if (bytes_ > kByteBudget) Evict(kByteBudget);
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto& [name, sprite] : sprites_) {
    // A PNG raster cannot be made again from text, and Raster would return null without it, so it
    // is kept.
    if (!sprite.svg) continue;
    auto& rasters = sprite.rasters;
    for (size_t i = rasters.size(); i-- > 0;) {
      if (frame_ - rasters[i].lastUsed <= kKeepFrames) continue;
      SDL_DestroyTexture(rasters[i].texture);
      bytes_ -= std::min(bytes_, BytesOf(rasters[i]));
      rasters.erase(rasters.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void SpriteCache::Evict(size_t budget) {
  // Least recently used first, never one used in the frame that is ending (it may be drawn again).
  while (bytes_ > budget) {
    // `index` has meaning only together with `owner`. Each round scans all SVG rasters for the
    // oldest stamp and removes that one.
    SpriteInfo* owner = nullptr;
    size_t index = 0;
    for (auto& [name, sprite] : sprites_) {
      if (!sprite.svg) continue;
      for (size_t i = 0; i < sprite.rasters.size(); ++i)
        if (sprite.rasters[i].lastUsed < frame_ &&
            (owner == nullptr || sprite.rasters[i].lastUsed < owner->rasters[index].lastUsed)) {
          owner = &sprite;
          index = i;
        }
    }
    // What remains was used this frame or belongs to a PNG, so the total may stay above the
    // budget.
    if (owner == nullptr) return;
    SDL_DestroyTexture(owner->rasters[index].texture);
    bytes_ -= std::min(bytes_, BytesOf(owner->rasters[index]));
    owner->rasters.erase(owner->rasters.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

// Includes the single rasters of PNG sprites.
int SpriteCache::RasterCount() const {
  int n = 0;
  for (const auto& [name, sprite] : sprites_) n += static_cast<int>(sprite.rasters.size());
  return n;
}
