#pragma once
// Where the game reads its assets and writes its data (log, store, screenshots).
#include <string>
#include <vector>

class AppPaths {
 public:
  /// Data directory: the override if set, else $ZORBLUX_DATA_DIR, else $XDG_DATA_HOME/zorblux,
  /// else ~/.local/share/zorblux. Created on first use.
  static const std::string& DataDir();
  static void SetDataDir(const std::string& dir);
  /// The data directory from the environment's values ("" for unset). A relative XDG_DATA_HOME is
  /// ignored, as the XDG rules ask.
  static std::string DataDirFrom(const std::string& zorbluxDataDir, const std::string& xdgDataHome,
                                 const std::string& home);

  /// Asset directory: the override if set, else the first folder of AssetCandidates that exists.
  static const std::string& AssetDir();
  /// Where assets are looked for, in order: $ZORBLUX_ASSETS (`env`); for a program inside the build
  /// folder, the source tree; for any other, "assets" beside it, the data directory of the install
  /// layout it was built for, seen from its own folder (a program in bin/ or games/, a helper in
  /// libexec/zorblux/), then that layout's absolute path. An installed program never reads the source.
  static std::vector<std::string> AssetCandidates(const std::string& env, const std::string& exeDir);
  /// True when `path` is `dir` or lies below it (both made absolute first).
  static bool IsInside(const std::string& path, const std::string& dir);
  static void SetAssetDir(const std::string& dir);
  /// Where the language catalogues are (<dir>/<code>/LC_MESSAGES/zorblux.mo): $ZORBLUX_LOCALE_DIR,
  /// else "locale" in the assets (an installed game), else the one the build compiled (a program
  /// in its build folder).
  static std::string LocaleDir();

  /// Directory of the running executable ("" if unknown).
  static std::string ExecutableDir();
  static std::string Version();

  /// Creates a directory and its parents, each one it makes for its owner alone (0700); false on failure.
  static bool MakeDirs(const std::string& dir);
};
