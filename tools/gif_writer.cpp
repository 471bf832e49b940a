/*
 * Writes RGB frames of one fixed size to a looping animated GIF through giflib. The first frame
 * sets the palette shared by the file; later ones are matched to it through a lookup cache, and
 * only the box that changed is stored. To find that box, shown_ keeps the palette index last drawn
 * at each pixel. A still frame brings a palette of its own instead. The first error is kept and
 * stops further frames, and Finish must be called to learn whether the file is complete.
 */
#include "gif_writer.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// The caller owns the map returned and must release it with GifFreeMapObject.
ColorMapObject* MapOf(const std::vector<std::uint8_t>& palette) {
  // A colour map's size is a power of two; the unused end stays black.
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  // The + 2 makes sure a whole triple is there: 765 bytes fill entries 0 to 254, and the loop
  // stops at 255.
  for (std::size_t i = 0; i * 3 + 2 < palette.size() && i < colours.size(); ++i)
    colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  return GifMakeMapObject(256, colours.data());
}

}  // namespace

// A failure is not thrown but left in error_, and Add then returns false.
GifWriter::GifWriter(const std::string& path, int width, int height) : width_(width), height_(height) {
  // Opened here rather than by giflib, which makes the file readable by its owner only: a picture to share.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = "cannot open " + path + ": " + std::strerror(errno);
    return;
  }
  int code = 0;
  gif_ = EGifOpenFileHandle(fd, &code);  // closes fd with the file
  if (gif_ == nullptr) {
    ::close(fd);
    Fail("cannot open " + path, code);
  }
}

// Closes a file that Finish has not closed. The result is dropped here, so a failed last write
// goes unnoticed.
GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

// Only the first error is kept, since later ones tend to follow from it. It returns false so that
// callers can fail in one statement; code 0 has no giflib text and adds none.
bool GifWriter::Fail(const std::string& what, int code) {
  if (error_.empty()) {
    const char* text = GifErrorString(code);
    error_ = what + (text != nullptr ? std::string(": ") + text : std::string());
  }
  return false;
}

bool GifWriter::Quantise(const std::vector<std::uint8_t>& rgb, std::vector<std::uint8_t>& indices,
                         std::vector<std::uint8_t>& palette) {
  const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (rgb.size() != n * 3) return Fail("a frame of the wrong size", 0);
  // giflib's quantiser wants each channel in an array of its own.
  std::vector<GifByteType> r(n), g(n), b(n);
  for (std::size_t i = 0; i < n; ++i) {
    r[i] = rgb[i * 3];
    g[i] = rgb[i * 3 + 1];
    b[i] = rgb[i * 3 + 2];
  }
  // Goes in as the most colours allowed and comes back as the number in the map; palette slots
  // past it stay black.
  int size = kColours;
  std::vector<GifColorType> map(256);
  indices.assign(n, 0);
  if (GifQuantizeBuffer(static_cast<unsigned>(width_), static_cast<unsigned>(height_), &size, r.data(), g.data(), b.data(),
                        indices.data(), map.data()) != GIF_OK)
    return Fail("cannot quantise a frame", 0);
  palette.assign(static_cast<std::size_t>(kColours) * 3, 0);
  for (int i = 0; i < size && i < kColours; ++i) {
    palette[static_cast<std::size_t>(i) * 3] = map[static_cast<std::size_t>(i)].Red;
    palette[static_cast<std::size_t>(i) * 3 + 1] = map[static_cast<std::size_t>(i)].Green;
    palette[static_cast<std::size_t>(i) * 3 + 2] = map[static_cast<std::size_t>(i)].Blue;
  }
  // Keeps every index inside the palette's kColours entries.
  for (std::uint8_t& index : indices) index = std::min<std::uint8_t>(index, kColours - 1);
  return true;
}

// The cache key keeps the top 5 bits of each channel: (255, 128, 7) gives 31 << 10 | 16 << 5 | 0 =
// 32256. The first colour seen with a key settles the answer for all that share it. This holds
// only while palette_ stays the same, and only the first frame sets it.
std::uint8_t GifWriter::Nearest(const std::uint8_t* rgb) {
  const int key = (rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | (rgb[2] >> 3);
  // A reference into the cache, so the assignment at the end stores the answer. A negative value
  // means not searched yet.
  std::int16_t& found = nearest_[static_cast<std::size_t>(key)];
  if (found >= 0) return static_cast<std::uint8_t>(found);
  int best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (int i = 0; i < kColours; ++i) {
    const long dr = rgb[0] - palette_[static_cast<std::size_t>(i) * 3];
    const long dg = rgb[1] - palette_[static_cast<std::size_t>(i) * 3 + 1];
    const long db = rgb[2] - palette_[static_cast<std::size_t>(i) * 3 + 2];
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;  // green counts most to the eye
    // On a tie the lower index wins, so unused black slots at the end never displace an equal
    // colour before them.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  found = static_cast<std::int16_t>(best);
  return static_cast<std::uint8_t>(best);
}

bool GifWriter::PutFrame(int x, int y, int w, int h, const std::vector<std::uint8_t>& indices, int stride,
                         const std::vector<std::uint8_t>* palette, int centiseconds, bool transparent) {
  GraphicsControlBlock gcb{};
  // The picture stays in place for the next frame, whose transparent pixels let it show through.
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = centiseconds;
  gcb.TransparentColor = transparent ? kTransparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&gcb, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK)
    return Fail("cannot write a frame", gif_->Error);
  ColorMapObject* map = palette != nullptr ? MapOf(*palette) : nullptr;
  // giflib copies the map, so ours can be freed whether or not the call succeeds.
  const bool described = EGifPutImageDesc(gif_, x, y, w, h, false, map) == GIF_OK;
  if (map != nullptr) GifFreeMapObject(map);
  if (!described) return Fail("cannot write a frame", gif_->Error);
  std::vector<GifPixelType> line(static_cast<std::size_t>(w));
  for (int row = 0; row < h; ++row) {
    // Rows lie stride apart in indices, though only w pixels of each are used. The copy is needed
    // because EGifPutLine takes a writable line.
    std::memcpy(line.data(), indices.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride), line.size());
    if (EGifPutLine(gif_, line.data(), w) != GIF_OK) return Fail("cannot write a frame", gif_->Error);
  }
  // Counted only once all rows are written; a count of 0 tells Add that the file has yet to be
  // started.
  ++frames_;
  return true;
}

bool GifWriter::Add(const std::vector<std::uint8_t>& rgb, int centiseconds) {
  if (!Ok() || gif_ == nullptr) return false;
  const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (frames_ == 0) {
    std::vector<std::uint8_t> indices;
    if (!Quantise(rgb, indices, palette_)) return false;
    // One slot for each 15-bit key, all marked as not searched.
    nearest_.assign(1 << 15, -1);
    // Must come before the screen description, which writes the version into the header.
    EGifSetGifVersion(gif_, true);
    ColorMapObject* map = MapOf(palette_);
    const bool screen = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!screen) return Fail("cannot start the file", gif_->Error);
    // Loops for ever (the application extension every browser and viewer reads).
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK ||
        EGifPutExtensionTrailer(gif_) != GIF_OK)
      return Fail("cannot start the file", gif_->Error);
    shown_ = indices;
    return PutFrame(0, 0, width_, height_, indices, width_, nullptr, centiseconds, false);
  }
  if (rgb.size() != n * 3) return Fail("a frame of the wrong size", 0);
  // Only the box of pixels that changed, unchanged ones inside it transparent.
  std::vector<std::uint8_t> indices(n);
  // Starts inside out, so the first changed pixel sets all four edges, and x1 stays -1 if there is
  // none.
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
      const std::uint8_t index = Nearest(&rgb[i * 3]);
      // Palette indices are compared, not RGB, so a change too small to reach another palette
      // entry counts as none.
      if (index == shown_[i]) {
        indices[i] = kTransparent;
        continue;
      }
      indices[i] = shown_[i] = index;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing changed: one transparent pixel
  // In a picture 180 wide, a box at (10, 4) starts at 4 * 180 + 10 = 730. The copy keeps the full
  // row stride.
  const std::size_t offset = static_cast<std::size_t>(y0) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0);
  const std::vector<std::uint8_t> box(indices.begin() + static_cast<std::ptrdiff_t>(offset), indices.end());
  return PutFrame(x0, y0, x1 - x0 + 1, y1 - y0 + 1, box, width_, nullptr, centiseconds, true);
}

bool GifWriter::AddStill(const std::vector<std::uint8_t>& rgb, int centiseconds) {
  // A first frame has to go through Add, which writes the header and sets the shared palette.
  if (frames_ == 0) return Add(rgb, centiseconds);
  if (!Ok() || gif_ == nullptr) return false;
  std::vector<std::uint8_t> indices, palette;
  if (!Quantise(rgb, indices, palette)) return false;
  shown_.assign(shown_.size(), kTransparent);  // in another palette: nothing after it may rely on it
  return PutFrame(0, 0, width_, height_, indices, width_, &palette, centiseconds, false);
}

bool GifWriter::Finish() {
  if (gif_ == nullptr) return false;
  int code = 0;
  const bool closed = EGifCloseFile(gif_, &code) == GIF_OK;
  // Cleared even when closing failed, so the destructor doesn't close it a second time. Another
  // call to Finish then returns false.
  gif_ = nullptr;
  if (!closed) return Fail("cannot finish the file", code);
  return Ok() && frames_ > 0;
}
