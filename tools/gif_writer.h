#pragma once
// An animated GIF written frame by frame through giflib. The first frame's colours (quantised by
// giflib) are the palette of every frame after it, and each of those frames stores only the box of
// pixels that changed, the rest left transparent; a still frame (AddStill) carries its own palette,
// for a picture unlike the ones before it.
#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

class GifWriter {
 public:
  /// Opens `path` for a `width` x `height` animation that loops for ever.
  GifWriter(const std::string& path, int width, int height);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  /// False once anything failed; Error() says what.
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  /// Adds a frame of width x height x 3 RGB bytes shown for `centiseconds`.
  bool Add(const std::vector<std::uint8_t>& rgb, int centiseconds);
  /// Adds a whole frame with a palette of its own.
  bool AddStill(const std::vector<std::uint8_t>& rgb, int centiseconds);
  /// Ends the file; false when it could not be written whole.
  bool Finish();

  int Frames() const { return frames_; }

 private:
  static constexpr int kColours = 255;  // index 255 is the transparent one
  static constexpr std::uint8_t kTransparent = 255;

  bool Fail(const std::string& what, int code);
  bool Quantise(const std::vector<std::uint8_t>& rgb, std::vector<std::uint8_t>& indices, std::vector<std::uint8_t>& palette);
  std::uint8_t Nearest(const std::uint8_t* rgb);
  bool PutFrame(int x, int y, int w, int h, const std::vector<std::uint8_t>& indices, int stride,
                const std::vector<std::uint8_t>* palette, int centiseconds, bool transparent);

  GifFileType* gif_ = nullptr;
  int width_;
  int height_;
  int frames_ = 0;
  std::string error_;
  std::vector<std::uint8_t> palette_;   // the first frame's, kColours x RGB
  std::vector<std::int16_t> nearest_;   // palette index for each 15-bit colour, -1 until looked up
  std::vector<std::uint8_t> shown_;     // the picture as shown so far, as palette indices
};
