#pragma once
// Sprites by name, as textures of one SDL_Renderer. A name "x" is the file Sprites/x.svg (or x.png);
// an atlas name comes first ("SkinSpecial/star" is Sprites/SkinSpecial/star.svg). SVG sprites are
// rasterised at the size they are shown and again when that size changes; a few sizes of each are
// kept while in use. A sprite whose size keeps changing (a pulse, a tween) is rasterised beyond the
// first few sizes only at the step of a ladder above the largest size it reaches, one raster scaled
// down to the size shown (the first sizes are then let go); one shown at several steady sizes keeps
// an exact raster of each. The textures held stay
// within a byte budget: the least recently used go first. A sprite that cannot be found or read is
// reported once by name.
//
// An SVG whose root tag carries data-slice="N" is nine-sliced by the UI: its corners, N SVG units
// wide, keep their shape when it is stretched (SVG units are canvas units there).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/math.h"

struct SDL_Renderer;
struct SDL_Texture;

/// One texture of a sprite.
struct SpriteRaster {
  SDL_Texture* texture = nullptr;
  int width = 0;    // pixels
  int height = 0;
  bool opaque = false;  // no pixel is see-through: may be drawn without blending
  int requestWidth = 0;  // the size it was made for (its key, with the turn and the mirroring)
  int requestHeight = 0;
  int turn = 0;          // quarter degrees counter-clockwise, 0 to 1439
  uint8_t flips = 0;     // 1 mirrored left to right, 2 top to bottom
  uint64_t lastUsed = 0;  // frame
};

/// What is known of a sprite name.
struct SpriteInfo {
  bool found = false;
  bool svg = false;
  float naturalWidth = 0;   // SVG units, or PNG pixels
  float naturalHeight = 0;
  float slice = 0;          // nine-slice border in SVG units, 0 for none
  std::string svgText;      // kept to rasterise again at other sizes
  std::vector<SpriteRaster> rasters;
  // Whether its size changes over time (a pulse, a tween), which sends new sizes to the ladder.
  uint64_t lastMakeFrame = 0;
  uint64_t lastMissFrame = 0;
  int sizeChanges = 0;
  int ladderWidth = 0;  // while it changes size: the largest ladder sides asked for, which serve all
  int ladderHeight = 0;
};

class SpriteCache {
 public:
  static constexpr int kMaxRastersPerFrame = 6;  // beyond this, the nearest size at hand is stretched
  static constexpr uint64_t kKeepFrames = 300;   // a size unused this long is let go
  static constexpr int kMaxPixels = 4096;        // per side
  static constexpr int kExactSizes = 3;          // sizes made exactly before a changing size goes to the ladder
  static constexpr uint64_t kChangeFrames = 30;  // new sizes this close together count as a change
  static constexpr int kLadderSteps = 4;         // ladder sizes per doubling
  static constexpr size_t kByteBudget = size_t{24} << 20;  // textures kept beyond this frame's

  /// `target` must outlive the cache.
  explicit SpriteCache(SDL_Renderer* target);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  /// Directory of the sprite files; forgets every sprite loaded so far.
  void SetDirectory(std::string directory);
  const std::string& Directory() const { return directory_; }

  /// The sprite named `name`, read on first use; nullptr (with one log line per name, ever) when it
  /// is missing, unreadable or not a plain relative name.
  const SpriteInfo* Find(std::string_view name);
  /// A texture of `sprite` for showing it at about `width` x `height` pixels (valid until the next
  /// call for the same sprite): made at that size for
  /// an SVG (the nearest size already made when this frame has made too many), the picture itself for
  /// a PNG. nullptr if the texture cannot be made.
  const SpriteRaster* Raster(const SpriteInfo& sprite, float width, float height);
  /// The same for an SVG sprite drawn turned by `turn` quarter degrees (counter-clockwise) and
  /// mirrored by `flips` (see SpriteRaster): the texture is the turned box's size, to be drawn
  /// upright. nullptr for a PNG, or when this frame has made too many and no such texture exists.
  const SpriteRaster* TurnedRaster(const SpriteInfo& sprite, float width, float height, int turn, uint8_t flips);

  /// Ends a frame: sizes unused for kKeepFrames frames are released.
  void EndFrame();

  int RastersMadeThisFrame() const { return madeThisFrame_; }
  /// Bytes of the textures held.
  size_t Bytes() const { return bytes_; }
  /// Textures held, over every sprite.
  int RasterCount() const;
  uint64_t Frame() const { return frame_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  SpriteInfo Load(std::string_view name);
  bool MakeRaster(SpriteInfo& sprite, int requestWidth, int requestHeight, int turn, uint8_t flips, SpriteRaster& out);
  const SpriteRaster* Lookup(SpriteInfo& sprite, int width, int height, int turn, uint8_t flips);
  void Release(SpriteInfo& sprite);
  void Evict(size_t budget);

  SDL_Renderer* target_;
  bool linear_ = true;  // filtering of stretched textures (nearest on the software renderer: no temporaries)
  std::string directory_;
  std::unordered_map<std::string, SpriteInfo, Hash, std::equal_to<>> sprites_;
  uint64_t frame_ = 1;
  int madeThisFrame_ = 0;
  size_t bytes_ = 0;
};

/// A valid sprite name: a relative path of letters, digits, spaces, '-', '_', '.' and '/', never ".."
/// and never starting or ending with a space or '/'.
bool IsValidSpriteName(std::string_view name);

/// The uniform scale a texture of `naturalWidth` x `naturalHeight` needs to cover `width` x `height`.
float CoverScale(float naturalWidth, float naturalHeight, float width, float height);
