#pragma once
// One writer per data directory: the game and every tool command that writes hold an exclusive lock
// on <data dir>/zorblux.lock while they run, so two of them cannot overwrite each other's progress.
// The lock file names its holder ("zorblux, process 1234"); the lock goes with the process, however it
// ends (flock), so a crash leaves nothing to clean up.
#include <memory>
#include <string>

class DataDirLock {
 public:
  static constexpr const char* kFileName = "zorblux.lock";

  /// Takes the lock on `dir` (created if absent) for `program` ("zorblux", "zorblux-sim play"). On
  /// failure returns nullptr and says why in `problem`: who holds it, or why the file cannot be used.
  static std::unique_ptr<DataDirLock> Take(const std::string& dir, const std::string& program, std::string& problem);

  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

 private:
  explicit DataDirLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};
