#include "bounded_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The address space the child starts with (the parent's, threads' stacks and arenas included).
std::size_t MappedBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  const int read = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  return read == 1 ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

void LimitChild(const WorkerLimits& limits) {
  // The bound is on what the work adds, not on what the fork inherited.
  const rlim_t bytes = MappedBytes() + limits.memoryBytes;
  const rlimit memory{bytes, bytes};
  setrlimit(RLIMIT_AS, &memory);
  const auto cpu = static_cast<rlim_t>(std::ceil(limits.wallSeconds)) + 1;
  const rlimit cpuLimit{cpu, cpu};
  setrlimit(RLIMIT_CPU, &cpuLimit);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
}

}  // namespace

WorkerResult RunBoundedWorker(const std::function<std::string()>& work, const WorkerLimits& limits) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  WorkerResult result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    result.detail = "no pipe";
    return result;
  }
  std::fflush(nullptr);  // the child must not print what this process had buffered
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    result.detail = "fork failed";
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    LimitChild(limits);
    int code = 1;
    try {
      code = WriteAll(fds[1], work()) ? 0 : 1;
    } catch (...) {
      code = 3;
    }
    close(fds[1]);
    _exit(code);
  }
  close(fds[1]);
  const Clock::time_point deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.wallSeconds));
  bool overstayed = false;
  bool tooLong = false;
  char buffer[16384];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      overstayed = true;
      break;
    }
    pollfd waitFor{fds[0], POLLIN, 0};
    const int ready = poll(&waitFor, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;  // the deadline check above ends the wait
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
    if (result.bytes.size() > limits.maxAnswerBytes) {
      tooLong = true;
      break;
    }
  }
  close(fds[0]);
  if (overstayed || tooLong) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (overstayed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
    result.status = WorkerResult::Status::TimedOut;
    result.detail = "took longer than " + std::to_string(limits.wallSeconds) + " s";
    result.bytes.clear();
  } else if (tooLong) {
    result.status = WorkerResult::Status::Crashed;
    result.detail = "answered more than " + std::to_string(limits.maxAnswerBytes) + " bytes";
    result.bytes.clear();
  } else if (WIFSIGNALED(status)) {
    result.status = WorkerResult::Status::Crashed;
    result.detail = "killed by signal " + std::to_string(WTERMSIG(status));
    result.bytes.clear();
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.status = WorkerResult::Status::Crashed;
    result.detail = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    result.bytes.clear();
  } else {
    result.status = WorkerResult::Status::Ok;
  }
  return result;
}
