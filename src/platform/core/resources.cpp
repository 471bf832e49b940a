/*
 * Reads game data by relative path through one PhysicsFS search path and builds object trees from
 * JSON templates. Text passes through LoadTextBounded, then LoadText, LoadJson and LoadTemplate,
 * which keeps parsed templates in a cache shared by the process. Instantiate works in two passes
 * inside a world batch: BuildNode makes the objects and components, then each component reads its
 * fields with the whole tree in place. A failure in either pass removes what was built and gives
 * null.
 */
#include "platform/core/resources.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>
#include <physfs.h>

#include "platform/core/component.h"
#include "platform/store/app_paths.h"
#include "platform/core/component_registry.h"
#include "platform/store/json_reader.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

namespace {
// The transparent comparison lets find take a string_view without building a string. Keys are the
// paths as callers wrote them, so "door" and "door.json" are two entries.
std::map<std::string, std::shared_ptr<const Template>, std::less<>>& TemplateCache() {
  static std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache;
  return cache;
}
}  // namespace

// Paths are relative, with forward slashes. Only a whole part equal to ".." is refused: "a/../b"
// fails, "a..b" passes. A zero byte is refused because the C calls further down would end the name
// there.
bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // A trailing slash leaves start equal to the size; the last part is then empty and the loop ends
  // at the break.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Gives an empty string for a refused path. "levels/one" becomes "levels/one.json" under the asset
// directory, and a path with an extension keeps it. Whether the file exists is not checked.
std::string Resources::FilePath(std::string_view path) {
  if (!IsSafePath(path)) return {};
  std::string file = AppPaths::AssetDir() + "/" + std::string(path);
  if (std::filesystem::path(std::string(path)).extension().empty()) file += ".json";
  return file;
}

namespace {
// Asking PhysicsFS for the last error also resets it, so call this once for each failure and keep
// the text.
std::string PhysfsError() {
  const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
  return text != nullptr ? text : "unknown error";
}

// The search path, started on first use with the asset directory at its root; a changed asset
// directory (tests, tools) replaces the root.
bool SearchPath() {
  // The asset directory now mounted, empty while there is none.
  static std::string root;
  if (!PHYSFS_isInit() && !PHYSFS_init(nullptr)) {
    Log::Error("Resources: the search path cannot start: " + PhysfsError());
    return false;
  }
  const std::string& assets = AppPaths::AssetDir();
  if (root != assets) {
    if (!root.empty()) PHYSFS_unmount(root.c_str());
    if (!PHYSFS_mount(assets.c_str(), nullptr, 1)) {
      Log::Error("Resources: the asset directory " + assets + " cannot be read: " + PhysfsError());
      // Forgotten, so the next call tries the mount again.
      root.clear();
      return false;
    }
    root = assets;
  }
  return true;
}

// The resource's name in the search path: ".json" added to a path without an extension.
std::string SearchName(std::string_view path) {
  std::string name(path);
  if (std::filesystem::path(name).extension().empty()) name += ".json";
  return name;
}
}  // namespace

// The reason for a failure goes into `problem` and is not logged here, so the caller decides
// whether it matters. `problem` is left alone on success.
std::optional<std::string> Resources::LoadTextBounded(std::string_view path, std::size_t maxBytes, std::string& problem) {
  if (!IsSafePath(path)) {
    problem = "refused resource path";
    return std::nullopt;
  }
  if (!SearchPath()) {
    problem = "no search path";
    return std::nullopt;
  }
  const std::string name = SearchName(path);
  PHYSFS_Stat stat;
  if (!PHYSFS_stat(name.c_str(), &stat)) {
    problem = "not found";
    return std::nullopt;
  }
  if (stat.filetype != PHYSFS_FILETYPE_REGULAR) {
    problem = "not a regular file";
    return std::nullopt;
  }
  // Checked before the buffer is made, so an oversized file costs no memory.
  if (stat.filesize > static_cast<PHYSFS_sint64>(maxBytes)) {
    problem = std::to_string(stat.filesize) + " bytes, more than " + std::to_string(maxBytes);
    return std::nullopt;
  }
  PHYSFS_File* file = PHYSFS_openRead(name.c_str());
  if (file == nullptr) {
    problem = "cannot be opened: " + PhysfsError();
    return std::nullopt;
  }
  // One byte past the measured size (never past the limit), to notice a file that grew since.
  std::string text(static_cast<std::size_t>(stat.filesize) + 1, '\0');
  const PHYSFS_sint64 got = PHYSFS_readBytes(file, text.data(), text.size());
  PHYSFS_close(file);
  if (got < 0) {
    problem = "cannot be read: " + PhysfsError();
    return std::nullopt;
  }
  // With a measured size of 100 the buffer holds 101 bytes, and a read of 101 means the file grew.
  // A shorter read is accepted and the text cut to it below.
  if (static_cast<std::size_t>(got) > static_cast<std::size_t>(stat.filesize)) {
    problem = "the file grew while it was read";
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(got));
  return text;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  if (!IsSafePath(path)) {
    Log::Error("Refused resource path \"" + std::string(path) + "\"");
    return std::nullopt;
  }
  constexpr std::size_t kAnyResource = std::size_t{64} << 20;  // far beyond any asset; bounds a broken mount
  std::string problem;
  std::optional<std::string> text = LoadTextBounded(path, kAnyResource, problem);
  // A missing file stays silent, here and in LoadJson and LoadTemplate, so callers can probe for
  // optional ones. The comparison relies on the exact words LoadTextBounded sets.
  if (!text && problem != "not found") Log::Error("Resource " + std::string(path) + ": " + problem);
  return text;
}

// Follows the same naming as loading: "door" asks for "door.json". A directory does not count.
bool Resources::Exists(std::string_view path) {
  if (!IsSafePath(path) || !SearchPath()) return false;
  PHYSFS_Stat stat;
  return PHYSFS_stat(SearchName(path).c_str(), &stat) != 0 && stat.filetype == PHYSFS_FILETYPE_REGULAR;
}

// Takes the directory name as it is, with no extension added, and gives bare entry names,
// subdirectories included. A refused or unreadable directory gives an empty list, and so does an
// empty name, which IsSafePath turns down.
std::vector<std::string> Resources::List(std::string_view dir) {
  std::vector<std::string> names;
  if (!IsSafePath(dir) || !SearchPath()) return names;
  char** list = PHYSFS_enumerateFiles(std::string(dir).c_str());
  if (list == nullptr) return names;
  for (char** entry = list; *entry != nullptr; ++entry) names.emplace_back(*entry);
  PHYSFS_freeList(list);
  // Sorted, so the order does not depend on where the entries are stored.
  std::sort(names.begin(), names.end());
  return names;
}

bool Resources::Mount(const std::string& realPath, const std::string& mountPoint, std::string& error) {
  if (!SearchPath()) {
    error = "no search path";
    return false;
  }
  // PhysicsFS ignores a second mount of the same source and reports success, so the old one is
  // removed first to let a new mount point take effect.
  if (PHYSFS_getMountPoint(realPath.c_str()) != nullptr) PHYSFS_unmount(realPath.c_str());
  // The last argument appends to the search path: where names clash, what was mounted earlier is
  // found first.
  if (!PHYSFS_mount(realPath.c_str(), mountPoint.c_str(), 1)) {
    error = PhysfsError();
    return false;
  }
  return true;
}

void Resources::Unmount(const std::string& realPath) {
  // Does not start the search path just to remove something, and ignores a source that is not
  // mounted.
  if (PHYSFS_isInit() && PHYSFS_getMountPoint(realPath.c_str()) != nullptr) PHYSFS_unmount(realPath.c_str());
}

// Empty both for a file that cannot be read and for text that does not parse; the parse error is
// logged here with the path.
std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
  std::optional<std::string> text = LoadText(path);
  if (!text) return std::nullopt;
  std::string error;
  std::optional<nlohmann::json> doc = ParseJson(*text, error);
  if (!doc) Log::Error("Resource " + std::string(path) + ": " + error);
  return doc;
}

// Only successes are cached, so a file that failed is read again on the next call.
std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
  auto& cache = TemplateCache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::optional<nlohmann::json> doc = LoadJson(path);
  if (!doc) return nullptr;
  if (!doc->is_object()) {
    Log::Error("Template " + std::string(path) + ": not a JSON object");
    return nullptr;
  }
  auto tmpl = std::make_shared<Template>();
  tmpl->path = std::string(path);
  tmpl->root = std::make_shared<const nlohmann::json>(std::move(*doc));
  cache.emplace(std::string(path), tmpl);
  return tmpl;
}

// Templates still held elsewhere live on through their shared pointers; later loads read the files
// again.
void Resources::ClearCache() { TemplateCache().clear(); }

// ---------------------------------------------------------------- instantiation

namespace {
// A component waiting for its fields. Nothing here is owned: `fields` points into the template's
// JSON, which must outlive the list, and is null when the entry has none. `where` names the place
// in error messages.
struct Pending {
  Component* component;
  const nlohmann::json* fields;
  GameObject* object;
  std::string where;
};

// [1, 2] gives (1, 2, 0). On failure `out` is left as it was.
bool ReadVec3(const nlohmann::json& v, Vec3& out) {
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
  for (const auto& e : v)
    if (!e.is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
  return true;
}

// Creates one node and its subtree; returns false with `error` set on the first problem.
bool BuildNode(const nlohmann::json& node, GameObject* parent, const std::string& defaultName, World& world,
               GameObject*& created, std::vector<Pending>& pending, std::string& error) {
  if (!node.is_object()) {
    error = "a node is not a JSON object";
    return false;
  }
  std::string name = defaultName;
  if (auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) { error = "\"name\" is not a string"; return false; }
    name = it->get<std::string>();
  }
  GameObject* object = world.CreateGameObject(name, parent);
  // Handed back before the other keys are checked, so the caller can destroy a tree that fails
  // halfway.
  created = object;
  for (const auto& [key, value] : node.items()) {
    if (key == "name" || key == "components" || key == "children") continue;
    if (key == "tag") {
      if (!value.is_string()) { error = "\"tag\" is not a string"; return false; }
      object->SetTag(value.get<std::string>());
    } else if (key == "layer") {
      if (!value.is_number_integer()) { error = "\"layer\" is not an integer"; return false; }
      object->SetLayer(value.get<int>());
    } else if (key == "active") {
      if (!value.is_boolean()) { error = "\"active\" is not a boolean"; return false; }
      // Only false needs a call, since a new object starts active.
      if (!value.get<bool>()) object->SetActive(false);
    } else if (key == "position") {
      Vec3 p;
      if (!ReadVec3(value, p)) { error = "\"position\" is not [x, y] or [x, y, z]"; return false; }
      object->SetLocalPosition(p);
    } else if (key == "rotation") {
      if (!value.is_number()) { error = "\"rotation\" is not a number"; return false; }
      object->SetLocalRotation(value.get<float>());
    } else if (key == "scale") {
      Vec3 s;
      if (!ReadVec3(value, s)) { error = "\"scale\" is not [x, y] or [x, y, z]"; return false; }
      // ReadVec3 fills a missing z with 0, which would flatten the object; [2, 3] becomes (2, 3,
      // 1).
      if (value.size() == 2) s.z = 1.0f;
      object->SetLocalScale(s);
    } else {
      error = "unknown node key \"" + key + "\"";
      return false;
    }
  }
  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) { error = "\"components\" is not an array"; return false; }
    for (const auto& entry : *it) {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        error = "a component entry has no \"type\" string";
        return false;
      }
      const std::string type = entry["type"].get<std::string>();
      Component* component = ComponentRegistry::Create(type, *object);
      if (component == nullptr) {
        error = "unknown component type \"" + type + "\"";
        return false;
      }
      for (const auto& [key, value] : entry.items()) {
        if (key == "type" || key == "fields") continue;
        // An "enabled" that is not a boolean falls through to the unknown key error.
        if (key == "enabled" && value.is_boolean()) {
          component->SetEnabled(value.get<bool>());
          continue;
        }
        error = "unknown component key \"" + key + "\" on " + type;
        return false;
      }
      const nlohmann::json* fields = nullptr;
      if (auto f = entry.find("fields"); f != entry.end()) {
        if (!f->is_object()) { error = "\"fields\" of " + type + " is not an object"; return false; }
        fields = &*f;
      }
      // Fields wait until every node exists, because their reader is given the root of the
      // finished tree.
      pending.push_back({component, fields, object, name + "." + type});
    }
  }
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) { error = "\"children\" is not an array"; return false; }
    for (const auto& child : *it) {
      GameObject* made = nullptr;
      // A child that fails already hangs under `object`, so destroying the root covers it and
      // `made` can be dropped.
      if (!BuildNode(child, object, "GameObject", world, made, pending, error)) return false;
    }
  }
  return true;
}

// "ui/panel" gives "panel", the name of a root that has none of its own. An extension stays.
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

GameObject* Instantiate(const Template& tmpl, Vec3 position, float rotation, GameObject* parent) {
  World& world = World::Current();
  // Components wake when the batch ends, after their fields are read and the root is placed. Every
  // return below must pass through EndBatch.
  world.BeginBatch();
  GameObject* root = nullptr;
  std::vector<Pending> pending;
  std::string error;
  bool ok = BuildNode(*tmpl.root, parent, BaseName(tmpl.path), world, root, pending, error);
  if (ok) {
    // Stands in for missing fields, so ReadFields runs for every component and its checks apply
    // there too.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    for (Pending& p : pending) {
      FieldReader reader(p.fields ? *p.fields : kEmpty, *root, *p.object, p.where);
      p.component->ReadFields(reader);
      reader.CheckAllUsed();
      // Asked after both steps, so an error from reading or from the check for unused fields ends
      // the loop.
      if (!reader.Ok()) {
        error = reader.Error();
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    Log::Error("Template " + tmpl.path + " is unusable: " + error);
    // Null when the top node was refused before its object was made.
    if (root != nullptr) {
      root->SetActive(false);  // hidden, the half-built object is not awoken when the batch ends
      world.Destroy(root);
    }
    world.EndBatch();
    return nullptr;
  }
  // World values, which replace the root's own position and rotation from the template. Its scale
  // and the children's local transforms stay as the template set them.
  root->SetPosition(position);
  root->SetRotation(rotation);
  world.EndBatch();
  return root;
}
