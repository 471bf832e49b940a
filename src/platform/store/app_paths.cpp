/*
 * Finds the data and asset directories and remembers each in a string of this file. The search
 * runs only while that string is empty, so later changes to the environment go unnoticed until a
 * setter clears it. DataDir and AssetDir return references to these strings, so a setter also
 * changes what a held reference shows.
 */
#include "platform/store/app_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/log.h"

#ifndef ZORBLUX_SOURCE_ASSETS
#define ZORBLUX_SOURCE_ASSETS ""
#endif
#ifndef ZORBLUX_INSTALL_ASSETS
#define ZORBLUX_INSTALL_ASSETS ""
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
  fs::create_directories(dir, ec);
  // Checks the result itself, since create_directories also returns false when the directory
  // already exists.
  return fs::is_directory(dir, ec);
}

void AppPaths::SetDataDir(const std::string& dir) { g_dataDir = dir; }

std::string AppPaths::DataDirFrom(const std::string& zorbluxDataDir, const std::string& xdgDataHome,
                                  const std::string& home) {
  if (!zorbluxDataDir.empty()) return zorbluxDataDir;
  // For example, "data" fails the slash test, so with home "/home/u" the result is
  // "/home/u/.local/share/zorblux".
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/') return xdgDataHome + "/zorblux";
  return (home.empty() ? std::string(".") : home) + "/.local/share/zorblux";
}

const std::string& AppPaths::DataDir() {
  if (g_dataDir.empty()) {
    const std::string xdg = Env("XDG_DATA_HOME");
    g_dataDir = DataDirFrom(Env("ZORBLUX_DATA_DIR"), xdg, Env("HOME"));
    // Warns only when the variable would have mattered: ZORBLUX_DATA_DIR takes precedence over it
    // anyway.
    if (!xdg.empty() && xdg.front() != '/' && Env("ZORBLUX_DATA_DIR").empty())
      Log::Warning("XDG_DATA_HOME \"" + xdg + "\" is not an absolute path; ignored");
  }
  // Remembers the last directory tried, so creation runs again after SetDataDir picks another, and
  // a failure is not logged on every call.
  static std::string made;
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

const std::string& AppPaths::AssetDir() {
  if (!g_assetDir.empty()) return g_assetDir;
  std::vector<std::string> candidates;
  if (std::string env = Env("ZORBLUX_ASSETS"); !env.empty()) candidates.push_back(env);
  if (std::string exe = ExecutableDir(); !exe.empty()) {
    candidates.push_back(exe + "/assets");
    candidates.push_back(exe + "/../share/zorblux/assets");
  }
  candidates.push_back(ZORBLUX_INSTALL_ASSETS);
  candidates.push_back(ZORBLUX_SOURCE_ASSETS);
  std::error_code ec;
  for (const std::string& c : candidates) {
    // With the error code overload, a candidate that cannot be examined is passed over instead of
    // throwing.
    if (!c.empty() && fs::is_directory(c, ec)) {
      g_assetDir = fs::weakly_canonical(c, ec).string();
      return g_assetDir;
    }
  }
  Log::Error("No asset directory found; set ZORBLUX_ASSETS");
  // Remembered like a found directory, so the search and its error do not repeat; it is relative
  // to the working directory.
  g_assetDir = "assets";
  return g_assetDir;
}

std::string AppPaths::Version() { return ZORBLUX_VERSION; }
