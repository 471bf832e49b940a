#include "sim/shot_pool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include "platform/log.h"

namespace {

static_assert(std::is_trivially_copyable_v<ShotResult>);

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ShotPool::ShotPool(std::int32_t level, float maxSeconds, int jobs)
    : level_(level), maxSeconds_(maxSeconds), jobs_(std::max(1, jobs)) {}

std::vector<ShotResult> ShotPool::RunHere(const std::vector<Shot>& shots) {
  AttemptRunner runner(level_, maxSeconds_);
  std::vector<ShotResult> results;
  results.reserve(shots.size());
  for (const Shot& shot : shots) results.push_back(runner.Run(shot));
  return results;
}

std::vector<ShotResult> ShotPool::Run(const std::vector<Shot>& shots) {
  attempts_ += static_cast<std::int64_t>(shots.size());
  const int workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs_), shots.size()));
  if (workers <= 1) return RunHere(shots);

  // Worker k takes shots k, k + J, k + 2J...: neighbouring shots cost about the same.
  struct Worker {
    pid_t pid = -1;
    int fd = -1;
  };
  std::vector<Worker> running;
  std::vector<ShotResult> results(shots.size());
  std::vector<bool> done(static_cast<std::size_t>(workers), false);
  for (int k = 0; k < workers; ++k) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      std::vector<Shot> mine;
      for (std::size_t i = static_cast<std::size_t>(k); i < shots.size(); i += static_cast<std::size_t>(workers))
        mine.push_back(shots[i]);
      const std::vector<ShotResult> out = RunHere(mine);
      const bool ok = WriteAll(fds[1], out.data(), out.size() * sizeof(ShotResult));
      close(fds[1]);
      _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    running.push_back({pid, fds[0]});
  }
  for (std::size_t k = 0; k < running.size(); ++k) {
    std::vector<ShotResult> part;
    for (std::size_t i = k; i < shots.size(); i += static_cast<std::size_t>(workers)) part.emplace_back();
    if (ReadAll(running[k].fd, part.data(), part.size() * sizeof(ShotResult))) {
      for (std::size_t j = 0, i = k; i < shots.size(); i += static_cast<std::size_t>(workers), ++j) results[i] = part[j];
      done[k] = true;
    }
    close(running[k].fd);
    int status = 0;
    while (waitpid(running[k].pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // A worker that could not start or answer: its shots run here.
  for (int k = 0; k < workers; ++k) {
    if (done[static_cast<std::size_t>(k)]) continue;
    if (static_cast<std::size_t>(k) < running.size()) Log::Warning("a solver worker failed; its shots run again here");
    std::vector<Shot> mine;
    for (std::size_t i = static_cast<std::size_t>(k); i < shots.size(); i += static_cast<std::size_t>(workers))
      mine.push_back(shots[i]);
    const std::vector<ShotResult> out = RunHere(mine);
    for (std::size_t j = 0, i = static_cast<std::size_t>(k); i < shots.size(); i += static_cast<std::size_t>(workers), ++j)
      results[i] = out[j];
  }
  return results;
}
