/*
 * Turns strings into white textures and keeps them in entries_, a map keyed by a hash of the text
 * and its drawing settings. Get returns a stored raster or has Make draw one with SDL_ttf, in the
 * font that FontFor picks. Fit calls Get at shrinking sizes until the text fits its box. Entries
 * carry the frame number of their last use, so EndFrame has to run once a frame for old textures
 * to be released.
 */
#include "platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/base/log.h"

namespace {
bool Readable(const std::string& path) { return !path.empty() && static_cast<bool>(std::ifstream(path, std::ios::binary)); }

// Hashes the text byte by byte, then the four settings as whole numbers. The added constants lift
// the settings above the byte range: size 65 mixes in 0x141, not the value of the letter A. Two
// requests can still share a key, which is why Get compares the fields.
uint64_t Key(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, int outline) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (char c : text) mix(static_cast<unsigned char>(c));
  mix(0x100u + static_cast<uint64_t>(pixelSize));
  mix(0x200000u + static_cast<uint64_t>(wrapWidth));
  mix(0x300u + static_cast<uint64_t>(align));
  mix(0x400u + static_cast<uint64_t>(outline));
  return h;
}

constexpr int kOpenSize = 32;

/// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<uint32_t> CodePoints(std::string_view text) {
  std::vector<uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. For the bytes C3 A9, extra is 1 and the
    // mask 0x1f, so cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3fu >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3fu);
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Control characters below 0x20, line breaks among them, are skipped, so they cannot push a text
// to the fallback font. Empty text counts as provided by an open font.
bool Provides(TTF_Font* font, std::string_view text) {
  if (font == nullptr) return false;
  for (uint32_t cp : CodePoints(text))
    if (cp >= 0x20 && TTF_GlyphIsProvided32(font, cp) == 0) return false;
  return true;
}
}  // namespace

const std::vector<std::string>& TextCache::FontCandidates() {
  static const std::vector<std::string> kCandidates = {
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",      // fonts-comfortaa
      "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",      // fonts-quicksand
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",        // fonts-dejavu-core
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  return kCandidates;
}

std::string TextCache::FindFontFile() {
  if (const char* setting = std::getenv("ZORBLUX_FONT"); setting != nullptr && setting[0] != '\0') {
    if (Readable(setting)) return setting;
    Log::Error(std::string("ZORBLUX_FONT names no readable font file (") + setting + "); the usual fonts are tried");
  }
  for (const std::string& path : FontCandidates())
    if (Readable(path)) return path;
  return {};
}

std::string TextCache::FindFallbackFontFile() {
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",  // fonts-dejavu-core
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                           "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf"})
    if (Readable(path)) return path;
  return {};
}

// A text is drawn in one font as a whole, not mixed letter by letter. When neither font has all
// the glyphs the main one is kept, and Covers then returns false.
TTF_Font* TextCache::FontFor(std::string_view text) const {
  if (fallback_ == nullptr || Provides(font_, text) || !Provides(fallback_, text)) return font_;
  return fallback_;
}

bool TextCache::Covers(std::string_view text) const { return Provides(FontFor(text), text); }

// An early return leaves font_ null, which makes Get answer nullptr from then on. A fallback that
// is missing or does not open is no error: FontFor then gives the main font.
TextCache::TextCache(SDL_Renderer* target) : target_(target) {
  SDL_RendererInfo info;
  if (target_ != nullptr && SDL_GetRendererInfo(target_, &info) == 0)
    linear_ = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  if (TTF_Init() != 0) {
    Log::Error(std::string("Cannot start SDL_ttf: ") + TTF_GetError() + "; texts are not drawn");
    return;
  }
  ttfStarted_ = true;
  fontFile_ = FindFontFile();
  if (fontFile_.empty()) {
    Log::Error("No font found (install fonts-comfortaa or fonts-dejavu-core, or set ZORBLUX_FONT); texts are not drawn");
    return;
  }
  font_ = TTF_OpenFont(fontFile_.c_str(), kOpenSize);
  if (font_ == nullptr) {
    Log::Error("Cannot open the font " + fontFile_ + ": " + TTF_GetError() + "; texts are not drawn");
    return;
  }
  if (const std::string fallback = FindFallbackFontFile(); !fallback.empty() && fallback != fontFile_)
    fallback_ = TTF_OpenFont(fallback.c_str(), kOpenSize);
}

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_)
    if (entry.raster.texture != nullptr) SDL_DestroyTexture(entry.raster.texture);
  if (font_ != nullptr) TTF_CloseFont(font_);
  if (fallback_ != nullptr) TTF_CloseFont(fallback_);
  if (ttfStarted_) TTF_Quit();
}

// On failure the raster keeps its null texture, which Get reads as a text that cannot be drawn.
// Size and outline are state of the shared font, so both are set anew for each entry.
bool TextCache::Make(Entry& e) {
  TTF_Font* const font = FontFor(e.text);
  if (TTF_SetFontSize(font, e.pixelSize) != 0) return false;
  TTF_SetFontOutline(font, e.outline);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  int singleWidth = 0;
  // Wrapping is used for a line break or when the measured width exceeds wrapWidth. At a wrapWidth
  // of 200, a text 180 wide is drawn as one line and one 230 wide is wrapped. A failed measurement
  // also takes the wrapped path.
  const bool oneLine = e.text.find('\n') == std::string::npos &&
                       (e.wrapWidth <= 0 || (TTF_SizeUTF8(font, e.text.c_str(), &singleWidth, nullptr) == 0 &&
                                             singleWidth <= e.wrapWidth));
  if (oneLine) {
    surface = TTF_RenderUTF8_Blended(font, e.text.c_str(), white);
  } else {
    TTF_SetFontWrappedAlign(font, e.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : e.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, e.text.c_str(), white,
                                             static_cast<Uint32>(std::max(e.wrapWidth, 0)));
  }
  TTF_SetFontOutline(font, 0);
  if (surface == nullptr) return false;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(target_, surface);
  const int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (texture == nullptr) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  e.raster = {texture, w, h};
  return true;
}

const TextRaster* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, int outline) {
  if (font_ == nullptr || text.empty() || pixelSize <= 0) return nullptr;
  // The limits are applied before hashing, so requests that differ only beyond them, such as sizes
  // 600 and 512, share one entry.
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  wrapWidth = std::max(wrapWidth, 0);
  outline = std::clamp(outline, 0, pixelSize);
  const uint64_t key = Key(text, pixelSize, wrapWidth, align, outline);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    Entry& e = it->second;
    if (e.text == text && e.pixelSize == pixelSize && e.wrapWidth == wrapWidth && e.align == align &&
        e.outline == outline) {
      e.lastUsed = frame_;
      return e.raster.texture != nullptr ? &e.raster : nullptr;
    }
    // Another text with the same key: this one takes the slot.
    if (e.raster.texture != nullptr) SDL_DestroyTexture(e.raster.texture);
    entries_.erase(it);
  }
  Entry e;
  e.text = std::string(text);
  e.pixelSize = pixelSize;
  e.wrapWidth = wrapWidth;
  e.align = align;
  e.outline = outline;
  e.lastUsed = frame_;
  ++madeThisFrame_;
  // A text that cannot be drawn is remembered too, so it is not tried again every frame.
  Make(e);
  // The returned pointer leads into the map's own node, which a rehash does not move. It ends when
  // the entry is erased, by a key clash above or by EndFrame.
  Entry& stored = entries_.emplace(key, std::move(e)).first->second;
  return stored.raster.texture != nullptr ? &stored.raster : nullptr;
}

const TextRaster* TextCache::Fit(std::string_view text, int pixelSize, int wrapWidth, int boxHeight, TextAlign align,
                                 int* usedSize) {
  const int smallest = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) * kMinFitShare)));
  const TextRaster* raster = nullptr;
  int px = std::min(pixelSize, kMaxPixelSize);
  for (;;) {
    raster = Get(text, px, wrapWidth, align);
    if (raster == nullptr || wrapWidth <= 0 || boxHeight <= 0 || px <= smallest) break;
    // One line of this size: the least any box holds.
    const TextRaster* line = Get("Ag", px, 0, TextAlign::Left);
    const int room = std::max(boxHeight, line != nullptr ? line->height : 0);
    if (raster->width <= wrapWidth + 1 && raster->height <= room + 1) break;
    // Steps down by a twelfth, at least one pixel, and not past smallest. From 40, where smallest
    // is 24, the sizes are 40, 37, 34, 32, 30, 28, 26 and 24. Each one tried leaves its raster in
    // the cache.
    px = std::max(smallest, px - std::max(1, px / 12));
  }
  if (usedSize != nullptr) *usedSize = px;
  return raster;
}

void TextCache::EndFrame() {
  madeThisFrame_ = 0;
  ++frame_;
  // Sweeping on every thirtieth frame means release comes 121 to 150 frames after the last use. An
  // entry last used in frame 10 has age 110 at frame 120 and stays; at frame 150 its age is 140
  // and it goes.
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.raster.texture != nullptr) SDL_DestroyTexture(it->second.raster.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
