// zorblux-sim pack: a level pack from nothing (new), its levels checked as CI checks the game's (check),
// and the pack as one .zip to hand to a friend (zip).
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/kind_palette.h"
#include "levels/pack_catalog.h"
#include "platform/core/resources.h"
#include "platform/store/app_paths.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSynopsis = "zorblux-sim pack new DIR [--id ID] [--title T] [--author A] | pack check PACK [--jobs J] | pack zip DIR";
constexpr const char* kUsage =
    "Usage: zorblux-sim pack new DIR [--id ID] [--title T] [--author A] [--licence L]\n"
    "       zorblux-sim pack check PACK [--jobs J] [--seeds K]\n"
    "       zorblux-sim pack zip DIR [--out FILE.zip]\n"
    "  new: a level pack in the new folder DIR: pack.json (id, title, author, version, licence,\n"
    "  description; the id defaults to DIR's name), level1.json (the blank level: a ball, a crystal),\n"
    "  an empty solutions.json and tiled/, the palette of the game's kinds that the levels' tile objects\n"
    "  are drawn from in the map editor.\n"
    "  check: pack.json, then the lints and play gates of zorblux-sim check for every levelN.json of the\n"
    "  pack (a folder or a .zip) against the pack's solutions.json; exit status 1 if any fails.\n"
    "  zip: DIR as one .zip (default DIR.zip beside it) with every file of the pack at its top, after\n"
    "  reading its pack.json; install it with zorblux --install-pack FILE.zip or drop it into the\n"
    "  data directory's packs folder.\n";

// A file that cannot be opened reads as an empty string. New relies on this: empty text does not
// parse to a JSON object, so a missing blank level ends in the same error as a damaged one.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// Lower-cases ASCII letters, keeps digits and turns each run of other characters into one '-',
// with none at the start: "My Pack_2!" becomes "my-pack-2", the '-' from the '!' being popped at
// the end. A name without any ASCII letter or digit gives an empty id.
std::string IdFrom(const std::string& name) {
  std::string id;
  for (const char c : name) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) id += l;
    else if (!id.empty() && id.back() != '-') id += '-';
  }
  while (!id.empty() && id.back() == '-') id.pop_back();
  return id.substr(0, 40);
}

// Takes the pack by value because the missing id and title are filled in here. The folder, the id
// and the blank level are all checked before the first directory is created, so a refusal on those
// grounds leaves nothing on the disk.
int New(SimOptions& parser, const std::string& dir, LevelPack pack) {
  std::error_code ec;
  if (fs::exists(dir, ec)) return parser.Fail(dir + " already exists: give a new folder");
  if (pack.id.empty()) pack.id = IdFrom(fs::path(dir).filename().string());
  if (!IsPackId(pack.id)) return parser.Fail("the id '" + pack.id + "' is not 1 to 40 of a-z, 0-9 and '-': give --id");
  if (pack.title.empty()) pack.title = fs::path(dir).filename().string();
  const fs::path levels = fs::path(AppPaths::AssetDir()) / "Levels";
  const fs::path palette = levels / "tiled";
  // The blank level, its palette found beside it in the pack.
  nlohmann::json blank = nlohmann::json::parse(ReadFile(palette / "new-level.json"), nullptr, false);
  // With exceptions turned off, a parse failure yields a discarded value, which is no object
  // either, so this one test covers both bad JSON and JSON of the wrong shape.
  if (!blank.is_object()) {
    std::fprintf(stderr, "zorblux-sim pack new: the blank level %s cannot be read\n", (palette / "new-level.json").c_str());
    return 1;
  }
  // The installed blank level names its tileset relative to its own folder; in the pack,
  // level1.json sits one level above tiled/, so the path is rewritten. Tilesets without a "source"
  // are left as they are.
  for (nlohmann::json& tileset : blank["tilesets"])
    if (tileset.contains("source")) tileset["source"] = "tiled/" + std::string(kPaletteTileset) + ".tsj";
  // Creating the deepest folder makes DIR and tiled/ on the way. The && chain then stops at the
  // first file that cannot be written.
  fs::create_directories(fs::path(dir) / "tiled" / "kinds", ec);
  bool ok = !ec && WriteFile(fs::path(dir) / "pack.json", PackInfoJson(pack)) &&
            WriteFile(fs::path(dir) / "level1.json", blank.dump(1) + "\n") &&
            WriteFile(fs::path(dir) / "solutions.json", "{\n}\n");
  // Each copy_file call overwrites ec, so its result is folded into ok straight away; testing ec
  // once after the loop would show only the last copy.
  fs::copy_file(palette / (std::string(kPaletteTileset) + ".tsj"), fs::path(dir) / "tiled" / (std::string(kPaletteTileset) + ".tsj"), ec);
  ok = ok && !ec;
  for (const PaletteKind& kind : PaletteKinds()) {
    const std::string png = std::string(kind.name) + ".png";
    fs::copy_file(palette / "kinds" / png, fs::path(dir) / "tiled" / "kinds" / png, ec);
    ok = ok && !ec;
  }
  if (!ok) {
    std::fprintf(stderr, "zorblux-sim pack new: cannot write the pack in %s\n", dir.c_str());
    return 1;
  }
  std::printf("new pack '%s' in %s: pack.json, level1.json, solutions.json, tiled/ (the palette)\n", pack.id.c_str(), dir.c_str());
  return 0;
}

// Copies a folder of the search path to the disk, folders within it too (a pack's tiled/ palette).
void ExtractAll(const std::string& from, const fs::path& to, int depth) {
  std::error_code ec;
  fs::create_directories(to, ec);
  for (const std::string& name : Resources::List(from)) {
    const std::string path = from + "/" + name;
    std::string problem;
    // A name that does not exist as a file is taken to be a folder and descended into.
    if (Resources::Exists(path)) {
      // A file over 8 MiB (8 << 20 = 8388608 bytes), or one that cannot be read, is left out of
      // the copy without a message.
      if (const auto text = Resources::LoadTextBounded(path, std::size_t{8} << 20, problem)) WriteFile(to / name, *text);
    } else if (depth < 3) {
      // The pack's top is depth 0, tiled/ is 1 and tiled/kinds/ is 2, so the palette fits within
      // the limit. Files at depth 3 are still copied, but folders below that are not entered.
      ExtractAll(path, to / name, depth + 1);
    }
  }
}

// Opens the pack through PackCatalog, which takes a folder or an archive, then runs the check
// command on a plain folder. Failures found here go to stdout with a "FAILED pack" line and give
// status 1; after that the status is RunCheckCommand's.
int Check(const std::string& location, int jobs, int seeds) {
  std::string error;
  const std::optional<LevelPack> pack = PackCatalog::Open(location, error);
  if (!pack) {
    std::printf("pack %s\nFAILED pack\n", error.c_str());
    return 1;
  }
  std::printf("pack '%s': %s by %s, version %s, %zu levels\n", pack->id.c_str(), pack->title.c_str(),
              pack->author.c_str(), pack->version.c_str(), pack->levels.size());
  std::fflush(stdout);
  if (pack->levels.empty()) {
    std::printf("the pack holds no level files (level1.json, level2.json, ...)\nFAILED pack\n");
    return 1;
  }
  // A folder is checked where it lies, so lines name its files; an archive's files are taken out first.
  std::error_code ec;
  // The folder itself is used only when it was mounted under packs/ with the pack's own id;
  // otherwise the files are copied out of the mounted root.
  std::string folder = location;
  fs::path scratch;
  if (!fs::is_directory(location, ec) || pack->root != "packs/" + pack->id) {
    // The process id in the name keeps two checks running at once apart, and remove_all clears
    // what an earlier process with the same id may have left.
    scratch = fs::temp_directory_path(ec) / ("zorblux-pack-check-" + std::to_string(::getpid()));
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    ExtractAll(pack->root, scratch, 0);
    folder = scratch.string();
  }
  std::vector<std::string> args = {"check", "--levels", folder, "--jobs", std::to_string(jobs), "--seeds", std::to_string(seeds)};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete before this loop: adding to it
  // later could move the strings and leave the pointers dangling.
  for (std::string& a : args) argv.push_back(a.data());
  // The status is kept rather than returned at once, so that the scratch folder is removed whether
  // the check passes or fails.
  const int status = RunCheckCommand(static_cast<int>(argv.size()), argv.data());
  if (!scratch.empty()) fs::remove_all(scratch, ec);
  return status;
}

int Zip(const std::string& dir, std::optional<std::string> out) {
  std::error_code ec;
  std::string error;
  // PackCatalog::Open also takes archives, so the folder test has to come first.
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "zorblux-sim pack zip: %s is not a folder\n", dir.c_str());
    return 1;
  }
  const std::optional<LevelPack> pack = PackCatalog::Open(dir, error);
  if (!pack) {
    std::fprintf(stderr, "zorblux-sim pack zip: %s\n", error.c_str());
    return 1;
  }
  // Opening served to validate pack.json and count the levels; from here on the files are read
  // straight from the disk.
  Resources::Unmount(dir);
  fs::path folder = fs::path(dir).lexically_normal();
  // A trailing slash leaves an empty last component: "packs/mine/" becomes "packs/mine", so the
  // default target is "packs/mine.zip" beside the folder and not a ".zip" inside it.
  if (folder.filename().empty()) folder = folder.parent_path();
  const fs::path target = out ? fs::path(*out) : fs::path(folder.string() + ".zip");
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // Only regular files are stored; folders exist in the archive through the paths of their
    // files. Dot files and the map editor's session files stay out.
    if (!entry.is_regular_file() || name.front() == '.' || entry.path().extension() == ".tiled-session") continue;
    files.push_back(fs::relative(entry.path(), folder));
  }
  // Directory iteration has no defined order; sorting gives the entries a fixed one.
  std::sort(files.begin(), files.end());
  int zipError = 0;
  // ZIP_EXCL makes zip_open fail on an existing file, so an earlier archive must be removed first.
  fs::remove(target, ec);
  zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &zipError);
  if (archive == nullptr) {
    std::fprintf(stderr, "zorblux-sim pack zip: cannot create %s\n", target.c_str());
    return 1;
  }
  for (const fs::path& file : files) {
    zip_source_t* source = zip_source_file(archive, (folder / file).c_str(), 0, -1);
    // Once zip_file_add succeeds the archive owns the source; it is freed here only when the add
    // failed. generic_string gives the forward slashes that names in a zip need.
    if (source == nullptr || zip_file_add(archive, file.generic_string().c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      if (source != nullptr) zip_source_free(source);
      std::fprintf(stderr, "zorblux-sim pack zip: cannot add %s: %s\n", file.c_str(), zip_strerror(archive));
      zip_discard(archive);
      return 1;
    }
  }
  // libzip reads the sources and writes the archive only now, so an unreadable file or a full disk
  // can first show up here. A failed close leaves the archive open, hence the discard.
  if (zip_close(archive) != 0) {
    std::fprintf(stderr, "zorblux-sim pack zip: cannot write %s: %s\n", target.c_str(), zip_strerror(archive));
    zip_discard(archive);
    return 1;
  }
  std::printf("%s: pack '%s', %zu files, %zu levels\n", target.c_str(), pack->id.c_str(), files.size(), pack->levels.size());
  return 0;
}

}  // namespace

int RunPackCommand(int argc, char** argv) {
  std::optional<std::string> action, path, out;
  LevelPack info;
  info.author = "me";
  info.version = "1.0";
  info.licence = "CC-BY-4.0";
  int jobs = 2, seeds = 10;
  SimOptions parser("pack", kSynopsis, kUsage);
  // One option table serves all three actions, so an option that the chosen action has no use for,
  // such as --jobs with new, is parsed and then ignored. id and title stay empty unless given,
  // which is how New knows to derive them from the folder's name.
  parser.Positional("new|check|zip", action)
      .Positional("DIR", path)
      .Text("--id", info.id)
      .Text("--title", info.title)
      .Text("--author", info.author)
      .Text("--licence", info.licence)
      .Text("--out", out)
      .Integer("--jobs", jobs, 1, 256)
      .Integer("--seeds", seeds, 0, 256);
  if (const auto exit = parser.Parse(argc, argv)) return *exit;
  if (*action == "new") return New(parser, *path, info);
  if (*action == "check") return Check(*path, jobs, seeds);
  if (*action == "zip") return Zip(*path, out);
  return parser.Fail("unknown action " + *action + ": new, check or zip");
}
