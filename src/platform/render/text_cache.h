#pragma once
// Text as textures of one SDL_Renderer, drawn with SDL_ttf in one font found at run time. Texts are
// rendered white (tinted when drawn) and kept while they are in use, so a label that does not change
// costs nothing to draw again.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

struct TextRaster {
  SDL_Texture* texture = nullptr;
  int width = 0;  // pixels
  int height = 0;
};

enum class TextAlign : uint8_t { Left, Center, Right };

class TextCache {
 public:
  static constexpr uint64_t kKeepFrames = 120;  // a text unused this long is let go
  static constexpr int kMaxPixelSize = 512;

  /// Font files tried in order after the ZORBLUX_FONT setting: friendly rounded faces first, then
  /// plain sans faces of common Debian font packages.
  static const std::vector<std::string>& FontCandidates();
  /// The font file to use: $ZORBLUX_FONT when it names a readable file, else the first candidate
  /// present; "" when there is none.
  static std::string FindFontFile();

  /// `target` must outlive the cache. Opens the font (one error line when there is none: texts are
  /// then not drawn).
  explicit TextCache(SDL_Renderer* target);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool HasFont() const { return font_ != nullptr; }
  /// The font for letters the main one lacks (a plain face with wide coverage); "" when none.
  static std::string FindFallbackFontFile();
  /// Whether the font that would draw `text` has a glyph for each of its letters.
  bool Covers(std::string_view text) const;
  const std::string& FontFile() const { return fontFile_; }

  /// White `text` at `pixelSize`, broken into lines at line breaks and, when `wrapWidth` > 0, where a
  /// line would be wider than that many pixels; lines aligned by `align`. With `outline` > 0 pixels,
  /// the outline of the same text instead (that much larger on every side). nullptr for empty text,
  /// no font, or a failure (valid until the next call).
  const TextRaster* Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, int outline = 0);

  /// As Get, but at the largest size from `pixelSize` down to kMinFitShare of it at which the text
  /// stays inside a `wrapWidth` x `boxHeight` box (a box lower than one line takes one line);
  /// `usedSize` tells the size chosen. At the smallest size when none fits.
  const TextRaster* Fit(std::string_view text, int pixelSize, int wrapWidth, int boxHeight, TextAlign align,
                        int* usedSize = nullptr);
  static constexpr float kMinFitShare = 0.6f;

  /// Ends a frame: texts unused for kKeepFrames frames are released.
  void EndFrame();
  int Count() const { return static_cast<int>(entries_.size()); }
  int MadeThisFrame() const { return madeThisFrame_; }

 private:
  struct Entry {
    std::string text;
    int pixelSize = 0;
    int wrapWidth = 0;
    TextAlign align = TextAlign::Left;
    int outline = 0;
    TextRaster raster;
    uint64_t lastUsed = 0;
  };
  bool Make(Entry& entry);

  SDL_Renderer* target_;
  bool linear_ = true;
  /// The font `text` is drawn in: the main one, or the fallback when only that has all its letters.
  TTF_Font* FontFor(std::string_view text) const;
  TTF_Font* font_ = nullptr;
  TTF_Font* fallback_ = nullptr;
  std::string fontFile_;
  bool ttfStarted_ = false;
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t frame_ = 1;
  int madeThisFrame_ = 0;
};
