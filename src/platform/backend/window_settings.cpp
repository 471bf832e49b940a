/*
 * Keeps the window's size and fullscreen flag in a JSON file. Loading checks the file in stages,
 * from its length to the range of each side, and the first failed stage logs its reason and yields
 * the defaults. Saving applies the same range test, writes a temporary file and renames it over
 * the real one. The overload that takes a window reads its state from SDL and passes it on to the
 * plain save.
 */
#include "platform/backend/window_settings.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/store/json_reader.h"
#include "platform/base/log.h"

namespace fs = std::filesystem;

namespace {
// Two numbers and a little space; anything much bigger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 4096;

std::string PathIn(const std::string& dir) { return (fs::path(dir) / kWindowSettingsFile).string(); }

bool InBounds(std::int64_t side) { return side >= kMinWindowSide && side <= kMaxWindowSide; }

// The side under `key`, or -1 when it is missing or not a whole number.
std::int64_t Side(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_number_integer()) return -1;
  // Compared while still unsigned, so a number too big for int64_t is never converted.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxWindowSide)) return -1;
  return it->get<std::int64_t>();
}
}  // namespace

WindowSize LoadWindowSize(const std::string& dir, int defaultW, int defaultH) {
  const WindowSize fallback{defaultW, defaultH};
  const std::string path = PathIn(dir);
  std::error_code ec;
  if (!fs::exists(path, ec)) return fallback;
  auto refuse = [&](const std::string& why) {
    Log::Error(path + ": " + why + "; the window opens at " + std::to_string(defaultW) + "x" +
               std::to_string(defaultH));
    return fallback;
  };

  const std::uintmax_t bytes = fs::file_size(path, ec);
  if (ec) return refuse("cannot be read");
  // The length is tested before the contents are read, so a huge file is not loaded into memory.
  if (bytes > kMaxFileBytes) return refuse("too large for a window size");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot be read");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  std::string error;
  const std::optional<nlohmann::json> doc = ParseJson(text, error);
  if (!doc) return refuse("not JSON (" + error + ")");
  if (!doc->is_object()) return refuse("not a JSON object");
  const std::int64_t w = Side(*doc, "width");
  const std::int64_t h = Side(*doc, "height");
  // A missing or non-integer side arrives here as -1, which is out of bounds, so one message
  // covers these cases too.
  if (!InBounds(w) || !InBounds(h))
    return refuse("needs whole \"width\" and \"height\" from " + std::to_string(kMinWindowSide) + " to " +
                  std::to_string(kMaxWindowSide));
  // The flag is optional: absent or not a boolean, it counts as false and the size still stands.
  auto full = doc->find("fullscreen");
  return {static_cast<int>(w), static_cast<int>(h), full != doc->end() && full->is_boolean() && full->get<bool>()};
}

bool SaveWindowSize(const std::string& dir, int w, int h, bool fullscreen) {
  const std::string path = PathIn(dir);
  if (!InBounds(w) || !InBounds(h)) {
    Log::Error("Window size " + std::to_string(w) + "x" + std::to_string(h) + " is out of bounds; " + path +
               " is left as it was");
    return false;
  }
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"width", w}, {"height", h}, {"fullscreen", fullscreen}}.dump() << '\n';
    // Closing flushes the buffer, so a write that fails only then still shows in the stream test
    // below.
    out.close();
    if (!out) {
      Log::Error("Cannot write " + temp + "; the window size is not kept");
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    Log::Error("Cannot replace " + path + " (" + ec.message() + "); the window size is not kept");
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool SaveWindowSize(const std::string& dir, SDL_Window* window, int defaultW, int defaultH) {
  if (window == nullptr) return false;
  if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0) {
    // SDL would report the fullscreen size here, so the stored windowed size is written back:
    // 600x900 on file stays 600x900, with the flag now true.
    const WindowSize windowed = LoadWindowSize(dir, defaultW, defaultH);
    return SaveWindowSize(dir, windowed.width, windowed.height, true);
  }
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // The flag defaults to false, which clears a stored true.
  return SaveWindowSize(dir, w, h);
}
