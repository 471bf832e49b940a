/*
 * Names replays after their level, pack and local time, and stores them in one folder under the
 * data directory. Keep looks for a free dated name while KeepBest reuses one fixed name per level;
 * both make the folder first and leave the writing to ReplayFile::Write. A write that was cut
 * short can leave a temporary file there, which RemoveUnfinishedWrites sweeps up. Nothing is
 * remembered between calls: what the folder holds is the only state.
 */
#include "storage/replay_shelf.h"

#include <filesystem>
#include <system_error>

#include "platform/base/log.h"
#include "platform/store/app_paths.h"

namespace {
namespace fs = std::filesystem;

// "level-7", or "pack-<id>-level-7" for a pack's level.
std::string Stem(std::int32_t level, const std::string& pack) {
  return (pack.empty() ? std::string() : "pack-" + pack + "-") + ReplayShelf::kNamePrefix + "-" + std::to_string(level);
}

bool MakeFolder(std::string& error) {
  if (AppPaths::MakeDirs(ReplayShelf::Folder())) return true;
  error = "cannot make the folder " + ReplayShelf::Folder();
  return false;
}
}  // namespace

std::string ReplayShelf::Folder() { return AppPaths::DataDir() + "/" + kFolder; }

std::string ReplayShelf::FileName(std::int32_t level, std::time_t when, const std::string& pack) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return Stem(level, pack) + "-" + stamp + std::string(ReplayFile::kExtension);
}

std::optional<std::string> ReplayShelf::Keep(const ReplayFile& replay, std::time_t when, std::string& error) {
  if (!MakeFolder(error)) return std::nullopt;
  const std::string name = FileName(replay.level, when, replay.pack.value_or(""));
  // The number goes before the extension, so a second replay in the same second ends in
  // "-031500-2.zorblux-replay".
  const std::string stem = name.substr(0, name.size() - ReplayFile::kExtension.size());
  // Two kept in one second get names of their own.
  for (int n = 1; n < 100; ++n) {
    const std::string path =
        Folder() + "/" + (n == 1 ? name : stem + "-" + std::to_string(n) + std::string(ReplayFile::kExtension));
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name.
    if (fs::exists(fs::symlink_status(path, ec))) continue;
    if (!replay.Write(path, error)) return std::nullopt;
    return path;
  }
  error = "too many replays of level " + std::to_string(replay.level) + " this second";
  return std::nullopt;
}

std::string ReplayShelf::BestPath(std::int32_t level, const std::string& pack) {
  return Folder() + "/" + Stem(level, pack) + "-best" + std::string(ReplayFile::kExtension);
}

// Compares nothing itself: whatever it is given replaces the kept run, so the caller decides what
// is a record.
bool ReplayShelf::KeepBest(const ReplayFile& replay, std::string& error) {
  return MakeFolder(error) && replay.Write(BestPath(replay.level, replay.pack.value_or("")), error);
}

bool ReplayShelf::HasBest(std::int32_t level, const std::string& pack) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(BestPath(level, pack), ec));
}

int ReplayShelf::RemoveUnfinishedWrites() {
  std::error_code ec;
  int removed = 0;
  // A folder that does not exist yet sets `ec`, so the loop never runs and the answer is 0.
  for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    // What Write leaves of a name of ours: "." + "level-..." or "pack-<id>-level-..." + ".XXXXXX".
    const bool ours = name.starts_with(std::string(".") + kNamePrefix + "-") || name.starts_with(".pack-");
    std::error_code statError;
    if (!ours || !ReplayFile::IsTemporaryName(name) || !fs::is_regular_file(entry.symlink_status(statError)))
      continue;
    if (fs::remove(entry.path(), statError)) {
      Log::Debug("Removed " + entry.path().string() + ", left by a replay's write that was cut short");
      ++removed;
    }
  }
  return removed;
}
