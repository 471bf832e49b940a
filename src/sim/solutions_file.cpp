/*
 * Reads the stored solutions from a JSON object into a map keyed by level number, all or nothing.
 * Read limits the file's size, parses it, checks each key and hands its value to ReadEntry; the
 * first bad key or entry ends the read with an error that names it.
 */
#include "sim/solutions_file.h"

#include "platform/store/bounded_file.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/store/app_paths.h"

namespace {

// Only "release" is required. A wrong "wait" or "seed" refuses the entry, while a "time", "stars"
// or "bestTime" of the wrong type is passed over and keeps its default. On false `out` may be half
// filled, so the caller must drop it.
bool ReadEntry(const nlohmann::json& e, StoredSolution& out, std::string& why) {
  if (!e.is_object()) return (why = "is not an object"), false;
  const auto release = e.find("release");
  if (release == e.end() || !release->is_array() || release->size() != 2 || !(*release)[0].is_number() ||
      !(*release)[1].is_number())
    return (why = "\"release\" is not [x, y]"), false;
  out.shot.release = {(*release)[0].get<float>(), (*release)[1].get<float>()};
  // Tested after the conversion, because a number that is finite in the file can still be too
  // large for a float.
  if (!std::isfinite(out.shot.release.x) || !std::isfinite(out.shot.release.y))
    return (why = "\"release\" is not finite"), false;
  const auto wait = e.find("wait");
  if (wait != e.end()) {
    // The upper limit also makes the narrowing to 32 bits below lossless.
    if (!wait->is_number_integer() || wait->get<long long>() < 0 || wait->get<long long>() > 216000)
      return (why = "\"wait\" is not a number of frames"), false;
    out.shot.waitFrames = wait->get<std::int32_t>();
  }
  const auto seed = e.find("seed");
  if (seed != e.end()) {
    // The parser marks whole numbers without a minus sign as unsigned, so -1 and 1.0 are refused
    // and a seed may use all 64 bits.
    if (!seed->is_number_unsigned()) return (why = "\"seed\" is not a whole number"), false;
    out.shot.seed = seed->get<std::uint64_t>();
  }
  if (const auto t = e.find("time"); t != e.end() && t->is_number()) out.time = t->get<float>();
  if (const auto s = e.find("stars"); s != e.end() && s->is_number_integer()) out.stars = s->get<std::int32_t>();
  if (const auto b = e.find("bestTime"); b != e.end() && b->is_number()) out.bestTime = b->get<float>();
  return true;
}

}  // namespace

std::optional<SolutionsFile> SolutionsFile::Read(const std::string& path, std::string& error) {
  constexpr std::size_t kMaxBytes = 16u << 20;  // the shipped file is a few kilobytes
  std::string problem;
  const std::optional<std::string> text = ReadBoundedFile(path, kMaxBytes, problem);
  if (!text) {
    error = "solutions file \"" + path + "\" refused: " + problem;
    return std::nullopt;
  }
  // With exceptions off, damaged text gives a discarded value, which is no object either, so the
  // next test catches both cases.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    error = "solutions file \"" + path + "\" is not a JSON object";
    return std::nullopt;
  }
  SolutionsFile file;
  for (const auto& [key, value] : doc.items()) {
    char* end = nullptr;
    const long n = std::strtol(key.c_str(), &end, 10);
    // "7a" stops at the "a" and is refused. An empty key also stops at a terminator, hence its own
    // test; a number too long for strtol comes back as the largest long and fails the upper limit.
    if (key.empty() || *end != '\0' || n < 1 || n > 1000000) {
      error = "solutions file \"" + path + "\": key \"" + key + "\" is not a level number";
      return std::nullopt;
    }
    StoredSolution s;
    std::string why;
    if (!ReadEntry(value, s, why)) {
      error = "solutions file \"" + path + "\": level " + key + ": " + why;
      return std::nullopt;
    }
    file.levels[static_cast<std::int32_t>(n)] = s;
  }
  return file;
}

std::string SolutionsFile::DefaultPath() { return AppPaths::AssetDir() + "/Levels/solutions.json"; }
