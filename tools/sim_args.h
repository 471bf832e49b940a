#pragma once
// Small helpers shared by the subcommands: level files and scratch directories. Options are read by
// SimOptions (sim_options.h).
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "levels/model_level.h"
#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/services/local_games_service.h"
#include "platform/services/online_services.h"
#include "platform/store/app_paths.h"
#include "platform/store/data_dir_lock.h"
#include "platform/store/json_text.h"
#include "platform/store/prefs_store.h"
#include "sim_options.h"
#include "storage/player_prefs_x.h"

/// The level number a file stands for: the digits ending its name ("level12.json" is 12), else none.
inline std::optional<std::int32_t> LevelNumberOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  std::size_t start = name.size();
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  const std::string digits = name.substr(start);
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  return static_cast<std::int32_t>(std::stol(digits));
}
/// Reads a level file bounded in size (ModelLevel::ReadFileBounded: regular files only, at most
/// ModelLevel::kMaxFileBytes); false with the model's kind of refusal line, naming `file`, in `error`.
inline bool ReadLevelFile(const std::string& file, std::string& text, std::string& error) {
  std::string problem;
  std::optional<std::string> read = ModelLevel::ReadFileBounded(file, problem);
  if (!read) {
    // Quoted and escaped as the model quotes names, so that a path keeps the line one line.
    error = "Level ";
    json_text::String(error, file);
    error += " refused: document: " + problem;
    return false;
  }
  text = std::move(*read);
  return true;
}

/// Reads a level file as level `number`: its model, or null after one logged error line that names
/// the file. The run hands the model to what plays it.
inline std::shared_ptr<const LevelData> LoadLevelFile(const std::string& file, std::int32_t number) {
  return ModelLevel::ReadLevelFile(file, number, file);
}

/// The store and leaderboard of a run in a scratch directory: in memory, since nothing of the run
/// outlives it and a store on disk would sync every write to the disk.
inline void UseScratchStores() {
  PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
  OnlineServices::SetGames(LocalGamesService::OpenInMemory());
}

/// For a command that writes into the data directory `dir`: takes its lock (held by `lock` until the
/// command ends) and opens its store. Nothing when both worked; otherwise the exit status, 2, after
/// one line that names the holder of the lock or the directory that cannot hold the save.
inline std::optional<int> OpenDataDir(const std::string& command, const std::string& dir,
                                      std::unique_ptr<DataDirLock>& lock) {
  std::string problem;
  // A lock already held (an earlier shot of the same run) is kept.
  if (!lock) lock = DataDirLock::Take(dir, "zorblux-sim " + command, problem);
  if (!lock) {
    std::fprintf(stderr, "zorblux-sim %s: %s\n", command.c_str(), SimOptions::Escape(problem).c_str());
    return SimOptions::kUsageError;
  }
  AppPaths::SetDataDir(dir);
  if (!PlayerPrefsX::OpenStore(dir)) {
    lock.reset();
    std::fprintf(stderr, "zorblux-sim %s: the data directory %s cannot hold the save\n", command.c_str(),
                 SimOptions::Quote(dir).c_str());
    return SimOptions::kUsageError;
  }
  return std::nullopt;
}

/// A directory of its own for a run that was given none; removed when the run ends.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblux-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
