/*
 * Works out the game's directories from overrides, environment variables and the place of the
 * running program. The data and asset choices are cached in two file-level strings, which the
 * setters overwrite and DataDir and AssetDir return by reference, so a later setter call changes
 * what an earlier reference shows. LocaleDir builds on AssetDir and may therefore trigger the
 * asset search.
 */
#include "platform/store/app_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/base/log.h"

#ifndef ZORBLUX_SOURCE_ASSETS
#define ZORBLUX_SOURCE_ASSETS ""
#endif
#ifndef ZORBLUX_INSTALL_ASSETS
#define ZORBLUX_INSTALL_ASSETS ""
#endif
// The install layout: the asset folder seen from the folder of the programs and from the helpers'.
#ifndef ZORBLUX_ASSETS_FROM_BINDIR
#define ZORBLUX_ASSETS_FROM_BINDIR "../share/zorblux/assets"
#endif
#ifndef ZORBLUX_ASSETS_FROM_LIBEXECDIR
#define ZORBLUX_ASSETS_FROM_LIBEXECDIR "../../share/zorblux/assets"
#endif
#ifndef ZORBLUX_BUILD_DIR
#define ZORBLUX_BUILD_DIR ""
#endif
#ifndef ZORBLUX_VERSION
#define ZORBLUX_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace {
std::string g_dataDir;
std::string g_assetDir;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}
}  // namespace

bool AppPaths::MakeDirs(const std::string& dir) {
  std::error_code ec;
  if (dir.empty()) return false;
  if (fs::is_directory(dir, ec)) return true;
  // Each missing folder is made for its owner alone (0700), as the XDG rules ask of the data
  // directory: the save holds the games service's token. A folder that is there keeps its mode.
  fs::path made;
  // Walks down from the top: "/a/b" makes `made` "/", then "/a", then "/a/b". A trailing slash
  // gives an empty last part, which is skipped.
  for (const fs::path& part : fs::path(dir)) {
    made /= part;
    if (part.empty() || fs::is_directory(made, ec)) continue;
    // EEXIST is no failure here, since another process may make the folder between the check and
    // the call. If the name belongs to a plain file instead, the final is_directory returns false.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return fs::is_directory(dir, ec);
}

void AppPaths::SetDataDir(const std::string& dir) { g_dataDir = dir; }

std::string AppPaths::DataDirFrom(const std::string& zorbluxDataDir, const std::string& xdgDataHome,
                                  const std::string& home) {
  if (!zorbluxDataDir.empty()) return zorbluxDataDir;
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/') return xdgDataHome + "/zorblux";
  // Without HOME the result is relative, "./.local/share/zorblux", and so depends on the working
  // directory.
  return (home.empty() ? std::string(".") : home) + "/.local/share/zorblux";
}

const std::string& AppPaths::DataDir() {
  // Empty means not chosen yet, so SetDataDir("") makes the next call read the environment again.
  if (g_dataDir.empty()) {
    const std::string xdg = Env("XDG_DATA_HOME");
    g_dataDir = DataDirFrom(Env("ZORBLUX_DATA_DIR"), xdg, Env("HOME"));
    if (!xdg.empty() && xdg.front() != '/' && Env("ZORBLUX_DATA_DIR").empty())
      Log::Warning("XDG_DATA_HOME \"" + xdg + "\" is not an absolute path; ignored");
  }
  static std::string made;
  // `made` holds the last directory tried, whether or not that worked. A failure is thus logged
  // once instead of at every call, and a directory switched by SetDataDir is created at the next
  // DataDir().
  if (made != g_dataDir) {
    if (!MakeDirs(g_dataDir)) Log::Error("Cannot create the data directory " + g_dataDir);
    made = g_dataDir;
  }
  return g_dataDir;
}

void AppPaths::SetAssetDir(const std::string& dir) { g_assetDir = dir; }

std::string AppPaths::ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

bool AppPaths::IsInside(const std::string& path, const std::string& dir) {
  if (path.empty() || dir.empty()) return false;
  std::error_code ec;
  // The weak form also accepts paths whose last parts do not exist; links in the existing part are
  // resolved, so both sides compare as real locations.
  const std::string p = fs::weakly_canonical(path, ec).string();
  std::string d = fs::weakly_canonical(dir, ec).string();
  if (ec) return false;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  // The added slash keeps siblings apart: "/opt/game2" starts with "/opt/game" but not with
  // "/opt/game/". Searching back from position 0 tests the prefix alone.
  return p == d || p.rfind(d + "/", 0) == 0;
}

std::vector<std::string> AppPaths::AssetCandidates(const std::string& env, const std::string& exeDir) {
  std::vector<std::string> candidates;
  // Goes in before the build folder test, so the variable wins for every program.
  if (!env.empty()) candidates.push_back(env);
  if (!exeDir.empty() && IsInside(exeDir, ZORBLUX_BUILD_DIR)) {
    // A program in its build folder plays the source tree's assets, never an older install's.
    candidates.push_back(ZORBLUX_SOURCE_ASSETS);
    return candidates;
  }
  if (!exeDir.empty()) {
    candidates.push_back(exeDir + "/assets");  // an unpacked folder with everything in it
    candidates.push_back(exeDir + "/" + ZORBLUX_ASSETS_FROM_BINDIR);
    candidates.push_back(exeDir + "/" + ZORBLUX_ASSETS_FROM_LIBEXECDIR);
  }
  candidates.push_back(ZORBLUX_INSTALL_ASSETS);
  return candidates;
}

const std::string& AppPaths::AssetDir() {
  if (!g_assetDir.empty()) return g_assetDir;
  std::error_code ec;
  for (const std::string& c : AssetCandidates(Env("ZORBLUX_ASSETS"), ExecutableDir())) {
    if (!c.empty() && fs::is_directory(c, ec)) {
      // Stored without links or "..": "/usr/bin/../share/zorblux/assets" becomes
      // "/usr/share/zorblux/assets" when no links are involved. Being absolute, it survives a
      // change of working directory.
      g_assetDir = fs::weakly_canonical(c, ec).string();
      return g_assetDir;
    }
  }
  Log::Error("No asset directory found; set ZORBLUX_ASSETS");
  // Caching the fallback keeps later calls from repeating the search and the error.
  g_assetDir = "assets";
  return g_assetDir;
}

std::string AppPaths::LocaleDir() {
  if (std::string env = Env("ZORBLUX_LOCALE_DIR"); !env.empty()) return env;
  std::error_code ec;
  const std::string beside = AssetDir() + "/locale";
  if (fs::is_directory(beside, ec)) return beside;
#ifdef ZORBLUX_BUILD_LOCALE
  // The source tree's assets hold no compiled catalogues: the build keeps them.
  if (fs::is_directory(ZORBLUX_BUILD_LOCALE, ec)) return ZORBLUX_BUILD_LOCALE;
#endif
  // Returned even though it is not a directory, so callers must cope with a missing one.
  return beside;
}

std::string AppPaths::Version() { return ZORBLUX_VERSION; }
