#pragma once
// Where the game reads its assets and writes its data (log, store, screenshots).
#include <string>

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

  /// Asset directory: the override if set, else $ZORBLUX_ASSETS, else "assets" next to the executable,
  /// else ../share/zorblux/assets beside it, else the install prefix, else the source tree.
  static const std::string& AssetDir();
  static void SetAssetDir(const std::string& dir);

  /// Directory of the running executable ("" if unknown).
  static std::string ExecutableDir();
  static std::string Version();

  /// Creates a directory and its parents; false on failure.
  static bool MakeDirs(const std::string& dir);
};
