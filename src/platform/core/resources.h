#pragma once
// Resources by path in one search path (PhysFS): the asset directory at its root, so "Levels/level7" is
// assets/Levels/level7.json and a template "Prefabs/Objects/crystal" is
// assets/Prefabs/Objects/crystal.json; other folders and archives (level packs) mounted beside it, each
// under its own mount point. An absent resource is an empty result, never a crash. Paths that try to
// leave the search path (absolute, "..", a symbolic link) are refused.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/math.h"

class GameObject;
class World;

/// A parsed object template: {"name", "tag", "layer", "active", "position", "rotation", "scale",
/// "components": [{"type": "Crystal", "fields": {...}}], "children": [...]}.
struct Template {
  std::string path;
  std::shared_ptr<const nlohmann::json> root;
};

class Resources {
 public:
  /// Text of "<asset dir>/<path>.json" (or the path itself if it already has an extension).
  static std::optional<std::string> LoadText(std::string_view path);
  /// Parsed JSON, depth-bounded; absent or unparsable gives nullopt with one log line for bad JSON.
  static std::optional<nlohmann::json> LoadJson(std::string_view path);
  /// A template from the cache or the disk; nullptr when absent or not a JSON object (logged).
  static std::shared_ptr<const Template> LoadTemplate(std::string_view path);
  /// As LoadText, refusing a resource of more than `maxBytes` before reading it; nothing with
  /// `problem` set ("not found", the size, a read error) when it cannot.
  static std::optional<std::string> LoadTextBounded(std::string_view path, std::size_t maxBytes, std::string& problem);
  /// True when the search path holds a regular file there (".json" added as LoadText adds it).
  static bool Exists(std::string_view path);
  /// The names in folder `dir` of the search path, sorted; empty when there is no such folder.
  static std::vector<std::string> List(std::string_view dir);
  /// Mounts a folder or a .zip archive at `mountPoint` ("packs/bonus"); false with `error` set when it
  /// cannot be read. Mounting the same folder again moves it to the new mount point.
  static bool Mount(const std::string& realPath, const std::string& mountPoint, std::string& error);
  /// Takes a folder or archive out of the search path (nothing when it is not in it).
  static void Unmount(const std::string& realPath);
  /// Full file path of a resource in the asset directory, or "" if the path is not acceptable (empty,
  /// absolute, ".."). Only for files that must be read from the disk (fonts, images).
  static std::string FilePath(std::string_view path);
  static void ClearCache();
  /// Rejects resource paths that could reach outside the asset directory.
  static bool IsSafePath(std::string_view path);
};

/// Instantiates a template into the current world at a world position and rotation (degrees).
/// Every object and component of the template is created and its fields set before any Awake runs.
/// A template with an unknown component type, a bad field or a broken reference is refused: one error
/// line naming the template and the problem, nothing is left in the world, and nullptr is returned.
GameObject* Instantiate(const Template& tmpl, Vec3 position, float rotation = 0.0f, GameObject* parent = nullptr);
/// Copies a live object's hierarchy is not supported; templates are the only source of instances.
