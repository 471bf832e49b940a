/*
 * Takes a non-blocking flock on a file in the data directory and returns an object that holds it;
 * destroying the object closes the descriptor and so releases the lock. The text in the file is
 * only a label, which a program that fails to get the lock reads for its message. The file itself
 * stays after release.
 */
#include "platform/store/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/store/app_paths.h"

std::unique_ptr<DataDirLock> DataDirLock::Take(const std::string& dir, const std::string& program,
                                               std::string& problem) {
  if (!AppPaths::MakeDirs(dir)) {
    problem = "the data directory " + dir + " cannot be created";
    return nullptr;
  }
  const std::string path = (std::filesystem::path(dir) / kFileName).string();
  // Not inherited by programs started from here: a child that opens the save takes its own lock.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    problem = "the lock file " + path + " cannot be opened: " + std::strerror(errno);
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, since pread and close may overwrite errno before it is examined.
    const int error = errno;
    std::string holder;
    char buffer[200];
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    if (n > 0) holder.assign(buffer, static_cast<size_t>(n));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\r')) holder.pop_back();
    // Control characters inside the label become spaces, so the message stays on one line.
    for (char& c : holder)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    close(fd);
    if (error == EWOULDBLOCK) {
      problem = "the data directory " + dir + " is in use by " + (holder.empty() ? "another Zorblux program" : holder);
    } else {
      problem = "the lock file " + path + " cannot be locked: " + std::strerror(error);
    }
    return nullptr;
  }
  // Written only once the lock is held, so a loser never touches the holder's label. Truncating
  // first keeps the tail of a longer old label from showing.
  const std::string me = program + ", process " + std::to_string(getpid()) + "\n";
  // Best effort: the lock holds without its label.
  if (ftruncate(fd, 0) == 0) [[maybe_unused]] const ssize_t written = pwrite(fd, me.data(), me.size(), 0);
  return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) close(fd_);
}
