/*
 * Fetches the stored winning shot of one level from a solutions file and checks it before anyone
 * uses it. Of picks the file from the level source, Read takes a path on disk, and both hand the
 * text to Parse. Each failure returns nothing and leaves a message in error, so callers need not
 * tell a missing file from a bad entry.
 */
#include "levels/stored_shot.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "platform/core/resources.h"
#include "platform/store/app_paths.h"
#include "platform/store/json_reader.h"
#include "round/level_source.h"

namespace {
constexpr int kMaxDepth = 8;  // levels, entry, window: a few deep
}

std::string StoredShot::ShippedPath() { return AppPaths::AssetDir() + "/Levels/solutions.json"; }

std::optional<StoredShot> StoredShot::Read(const std::string& path, std::int32_t level, std::string& error) {
  std::string problem;
  const std::optional<std::string> text = ModelLevel::ReadFileBounded(path, problem);
  if (!text) {
    error = path + ": " + problem;
    return std::nullopt;
  }
  return Parse(*text, path, level, error);
}

std::optional<StoredShot> StoredShot::Of(const LevelSource& source, std::int32_t level, std::string& error) {
  // Tested first: SelectFile leaves pack empty too, so the next test would take such a source for
  // the game's own levels.
  if (!source.file.empty()) {
    error = "a level file played on its own has no stored shot";
    return std::nullopt;
  }
  if (source.pack.empty()) return Read(ShippedPath(), level, error);
  // The root already includes a pack's inner top folder, if it has one.
  const std::string path = source.root + "/solutions.json";
  std::string problem;
  const std::optional<std::string> text = Resources::LoadTextBounded(path, ModelLevel::kMaxFileBytes, problem);
  if (!text) {
    error = path + ": " + problem;
    return std::nullopt;
  }
  return Parse(*text, path, level, error);
}

std::optional<StoredShot> StoredShot::Parse(const std::string& text, const std::string& path, std::int32_t level,
                                            std::string& error) {
  std::string problem;
  const std::optional<nlohmann::json> doc = ParseJson(text, problem, kMaxDepth);
  if (!doc || !doc->is_object()) {
    error = path + ": " + (doc ? "not an object" : problem);
    return std::nullopt;
  }
  // Entries are keyed by the level number as text, so level 12 is looked up as "12". The other
  // entries are not checked.
  const auto entry = doc->find(std::to_string(level));
  if (entry == doc->end() || !entry->is_object()) {
    error = path + " has no shot for level " + std::to_string(level);
    return std::nullopt;
  }
  const auto release = entry->find("release");
  const auto wait = entry->find("wait");
  // The order matters: presence, then type and size, then the elements, so nothing is indexed or
  // converted before it is known to fit. A wait written as 30.0 is refused, since it is not a JSON
  // integer.
  if (release == entry->end() || !release->is_array() || release->size() != 2 || !(*release)[0].is_number() ||
      !(*release)[1].is_number() || wait == entry->end() || !wait->is_number_integer()) {
    error = path + ": the shot of level " + std::to_string(level) + " is not {\"release\": [x, y], \"wait\": n}";
    return std::nullopt;
  }
  StoredShot shot{{(*release)[0].get<float>(), (*release)[1].get<float>()}, wait->get<std::int32_t>()};
  // The finite tests are needed beside the limits, because a NaN compares false with 100 and would
  // slip through. The limits themselves are allowed: -100 to 100 on each axis, 0 to 36000 frames.
  if (!std::isfinite(shot.release.x) || !std::isfinite(shot.release.y) || std::fabs(shot.release.x) > 100.0f ||
      std::fabs(shot.release.y) > 100.0f || shot.waitFrames < 0 || shot.waitFrames > 36000) {
    error = path + ": the shot of level " + std::to_string(level) + " is out of range";
    return std::nullopt;
  }
  return shot;
}
