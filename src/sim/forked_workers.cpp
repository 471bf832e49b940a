#include "sim/forked_workers.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  // write may take only part of the bytes, so the loop continues from done.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

std::vector<WorkerAnswer> RunForkedWorkers(int workers, const std::function<std::string(int)>& work) {
  struct Running {
    pid_t pid;
    int fd;
  };
  std::vector<Running> running;
  const pid_t parent = getpid();
  for (int k = 0; k < workers; ++k) {
    int fds[2];
    if (pipe(fds) != 0) break;
    std::fflush(nullptr);  // the child must not print what this process had buffered
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      // A worker whose tool is gone (killed, crashed) has no one to answer: it ends with the tool. The
      // thread that forks it waits for it, so it outlives the worker.
      if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
      close(fds[0]);
      const bool sent = WriteAll(fds[1], work(k));
      close(fds[1]);
      _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    running.push_back({pid, fds[0]});
  }
  std::vector<WorkerAnswer> answers(static_cast<std::size_t>(workers));
  for (std::size_t k = 0; k < running.size(); ++k) {
    answers[k].bytes = ReadAll(running[k].fd);
    close(running[k].fd);
    int status = 0;
    while (waitpid(running[k].pid, &status, 0) < 0 && errno == EINTR) {
    }
    answers[k].ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return answers;
}
