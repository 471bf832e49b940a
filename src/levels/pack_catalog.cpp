/*
 * Turns folders and .zip files that hold a pack.json into mounted level packs, and makes one of
 * them the source the game plays from. Open does the mounting and is shared by Find, which gathers
 * a list, and Install, which uses it to check a pack before copying it. A LevelPack's root, set by
 * Open, is a path in the resource search path rather than on disk, so ReadLevels needs the pack
 * still mounted. Select and SelectFile both end in Use, which changes the source held in the
 * current GameValue.
 */
#include "levels/pack_catalog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/base/log.h"
#include "platform/core/language.h"
#include "platform/core/resources.h"
#include "platform/store/app_paths.h"
#include "round/game_value.h"
#include "round/level_source.h"
#include "storage/win_save.h"

namespace fs = std::filesystem;

namespace {
// Upper bound, 65536 bytes, handed to the loader when pack.json is read.
constexpr std::size_t kMaxPackInfoBytes = 64 * 1024;
// Mount name used until the pack's id is known; it lies outside "packs/", so it cannot collide
// with the mount point of any id.
constexpr const char* kProbe = "packs-probe";

// Compares the extension without regard to case, so "Sky.ZIP" counts. The unsigned char parameter
// matters: tolower is undefined for negative char values, which non-ASCII names can contain.
bool IsZip(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".zip";
}

// Where pack.json lies in a mounted pack: at its top, or in its one top folder (a zip of the folder).
std::optional<std::string> InfoFolder(const std::string& mount) {
  // A pack.json at the top wins outright; subfolders are looked at only without one, so extra
  // packs nested below it do not make the archive ambiguous.
  if (Resources::Exists(mount + "/pack.json")) return mount;
  std::optional<std::string> found;
  for (const std::string& name : Resources::List(mount)) {
    if (!Resources::Exists(mount + "/" + name + "/pack.json")) continue;
    if (found) return std::nullopt;  // two packs in one archive: neither is the pack
    found = mount + "/" + name;
  }
  return found;
}
}  // namespace

std::vector<std::string> PackCatalog::Folders() {
  return {AppPaths::DataDir() + "/packs", AppPaths::AssetDir() + "/Packs"};
}

// Mounts twice, because the final mount point contains the id and the id is inside pack.json. The
// failures found after the probe mount, a missing or unreadable pack.json, unmount the location
// before returning.
std::optional<LevelPack> PackCatalog::Open(const std::string& location, std::string& error) {
  std::error_code ec;
  // The error_code overloads make a missing or unreachable path answer false instead of throwing,
  // so it ends in the message below.
  if (!fs::is_directory(location, ec) && !(fs::is_regular_file(location, ec) && IsZip(location))) {
    error = location + ": not a folder or a .zip file";
    return std::nullopt;
  }
  if (!Resources::Mount(location, kProbe, error)) {
    error = location + ": cannot be read: " + error;
    return std::nullopt;
  }
  const std::optional<std::string> folder = InfoFolder(kProbe);
  if (!folder) {
    Resources::Unmount(location);
    error = location + ": no pack.json at its top (a pack holds pack.json, its levelN.json files and solutions.json)";
    return std::nullopt;
  }
  std::string problem;
  const std::optional<std::string> text = Resources::LoadTextBounded(*folder + "/pack.json", kMaxPackInfoBytes, problem);
  std::optional<LevelPack> pack = text ? ReadPackInfo(*text, problem) : std::nullopt;
  if (!pack) {
    Resources::Unmount(location);
    error = location + ": " + problem;
    return std::nullopt;
  }
  // Keeps the part of the path below the probe name, so that it can be put behind the final one.
  // With pack.json at "packs-probe/Sky/pack.json" and the id "sky1", inside is "/Sky" and root
  // becomes "packs/sky1/Sky".
  const std::string inside = folder->substr(std::string(kProbe).size());  // "" or "/<top folder>"
  const std::string mount = "packs/" + pack->id;
  if (!Resources::Mount(location, mount, error)) {
    error = location + ": cannot be read: " + error;
    return std::nullopt;
  }
  pack->location = location;
  pack->root = mount + inside;
  // The level list comes from the file names present, so gaps in the numbering are fine. The sort
  // afterwards is numeric, putting 2 before 10 whatever order the listing had.
  for (const std::string& name : Resources::List(pack->root))
    if (const auto n = PackLevelNumber(name); n && Resources::Exists(pack->root + "/" + name)) pack->levels.push_back(*n);
  std::sort(pack->levels.begin(), pack->levels.end());
  return pack;
}

// The order of folders decides who wins an id: the first pack found keeps it. With the order
// Folders() gives, a player's pack therefore takes precedence over one of the game's own with the
// same id.
std::vector<LevelPack> PackCatalog::Find(const std::vector<std::string>& folders, std::vector<std::string>& problems) {
  std::vector<LevelPack> packs;
  for (const std::string& folder : folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder, ec)) entries.push_back(entry.path());
    // Directory iteration has no defined order; sorting the paths makes it repeatable which of two
    // packs with one id is kept.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
      // Loose files that are not .zip are passed over silently, while a folder without a pack.json
      // goes on to Open and earns a line in problems.
      if (!fs::is_directory(entry, ec) && !IsZip(entry)) continue;
      std::string error;
      std::optional<LevelPack> pack = Open(entry.string(), error);
      if (!pack) {
        problems.push_back("Pack " + error);
        continue;
      }
      // By now Open has mounted the newcomer under the same "packs/<id>" as the pack already kept,
      // which is why the kept one has to be opened again below.
      const auto same = std::find_if(packs.begin(), packs.end(), [&](const LevelPack& p) { return p.id == pack->id; });
      if (same != packs.end()) {
        problems.push_back("Pack " + entry.string() + ": id '" + pack->id + "' is already the pack of " + same->location +
                           "; this one is left out");
        Open(same->location, error);  // back at its mount point
        continue;
      }
      packs.push_back(std::move(*pack));
    }
  }
  // Stable, so packs with equal titles stay in the order they were found.
  std::stable_sort(packs.begin(), packs.end(), [](const LevelPack& a, const LevelPack& b) { return a.title < b.title; });
  return packs;
}

// Gives one entry for each number in pack.levels, in that order. A refused level stays in the
// result with its reason, so callers must look at refusal before offering it for play.
std::vector<PackLevel> PackCatalog::ReadLevels(const LevelPack& pack) {
  std::vector<PackLevel> out;
  for (const std::int32_t n : pack.levels) {
    PackLevel level;
    level.number = n;
    const std::string path = pack.root + "/level" + std::to_string(n);
    std::string problem;
    const std::optional<std::string> text = Resources::LoadTextBounded(path, ModelLevel::kMaxFileBytes, problem);
    std::string error;
    std::string logged;  // the log's English where the screen reads the player's language
    const std::shared_ptr<const LevelData> model =
        text ? ModelLevel::ReadLevelText(*text, n, path, error) : nullptr;
    // Two different failures: the text could not be loaded (problem), or it was loaded but
    // rejected by the level reader (error).
    if (!text) level.refusal = "Level \"" + path + "\" refused: document: " + problem;
    else if (!model) level.refusal = error;
    if (model) {
      level.warnings = model->warnings;
      std::int32_t crystals = 0;
      for (const LayerData& layer : model->layers)
        for (const ObjectData& o : layer.objects) crystals += o.objectType == "crystal" ? 1 : 0;
      // A level can read well and still be unwinnable: with minCrystal 5 and 3 objects of type
      // "crystal" over all layers, it is refused. Its warnings are kept as well.
      if (model->minCrystal > crystals) {
        constexpr const char* kTooFew = "Level \"{0}\" refused: it needs {1} crystals but holds {2}: it cannot be won";
        const std::initializer_list<std::string> args{path, std::to_string(model->minCrystal), std::to_string(crystals)};
        logged = FillHoles(kTooFew, args);
        level.refusal = TrFormat(kTooFew, args);
      }
    }
    // logged is filled only by the crystal check; for the other refusals it is empty and the
    // refusal text itself goes to the log.
    if (!level.refusal.empty()) Log::Warning(logged.empty() ? level.refusal : logged);
    out.push_back(std::move(level));
  }
  return out;
}

LevelSource PackCatalog::SourceOf(const LevelPack* pack) {
  LevelSource source;
  if (pack != nullptr) {
    source.pack = pack->id;
    source.root = pack->root;
    source.levels = pack->levels;
    source.title = pack->title;
  }
  return source;
}

void PackCatalog::Use(LevelSource source) {
  GameValue& values = GameValue::Current();
  const LevelSource& now = values.Source;
  // Must run before the move below, since now refers to the very object that is overwritten. Pack,
  // file and root identify a source; a change in title or level list alone keeps the loaded model.
  if (now.pack != source.pack || now.file != source.file || now.root != source.root) ModelLevel::CurrentLevel().reset();
  values.Source = std::move(source);
}

void PackCatalog::Select(const LevelPack* pack) { Use(SourceOf(pack)); }

// Leaves pack and root at their defaults, so file alone sets this source apart from the others.
void PackCatalog::SelectFile(const std::string& file) {
  LevelSource source;
  source.file = file;
  Use(std::move(source));
}

std::int32_t PackCatalog::Stars(const LevelPack& pack) {
  std::int32_t stars = 0;
  const std::string keys = PackKeyPrefix(pack.id);
  for (const std::int32_t n : pack.levels) {
    const float s = WinSave::ReadRecord(n, keys).x;
    // Zero and negative records add nothing, and a fraction is cut off.
    if (s > 0.0f) stars += static_cast<std::int32_t>(s);
  }
  return stars;
}

bool PackCatalog::Install(const std::string& location, const std::string& packsFolder, std::string& message) {
  std::string error;
  const std::optional<LevelPack> pack = Open(location, error);
  if (!pack) {
    message = "not installed: " + error;
    return false;
  }
  // The pack was opened for its id and description; the copying below works on disk paths.
  Resources::Unmount(location);
  std::error_code ec;
  fs::create_directories(packsFolder, ec);
  // Open accepted the location, so whatever is not a folder is a .zip.
  const bool zip = !fs::is_directory(location, ec);
  // Named by id, not by the source's name: "download.zip" holding the id "sky" becomes "sky.zip".
  const fs::path target = fs::path(packsFolder) / (pack->id + (zip ? ".zip" : ""));
  // The other form of the same pack would be found twice.
  const fs::path other = fs::path(packsFolder) / (pack->id + (zip ? "" : ".zip"));
  // Has to come before the removals, which would otherwise delete the very pack being installed.
  // weakly_canonical also accepts a target that does not exist yet.
  if (fs::weakly_canonical(location, ec) == fs::weakly_canonical(target, ec)) {
    message = "pack '" + pack->id + "' is already installed at " + target.string();
    return true;
  }
  // Noted before the removals, as the final message needs to know whether anything was there.
  const bool replaced = fs::exists(target, ec) || fs::exists(other, ec);
  fs::remove_all(target, ec);
  fs::remove_all(other, ec);
  // Each of these calls resets ec, so the check below sees the copy's result alone; a packs folder
  // that could not be created shows up here as a failed copy.
  if (zip) fs::copy_file(location, target, fs::copy_options::overwrite_existing, ec);
  else fs::copy(location, target, fs::copy_options::recursive, ec);
  if (ec) {
    message = "not installed: cannot copy " + location + " to " + target.string() + ": " + ec.message();
    return false;
  }
  message = std::string(replaced ? "replaced" : "installed") + " pack '" + pack->id + "' (" + pack->title + " by " +
            pack->author + ", " + std::to_string(pack->levels.size()) + " levels) in " + target.string();
  return true;
}
