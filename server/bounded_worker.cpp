/*
 * Starts a program in a child process, feeds it the input and collects its answer over two socket
 * pairs, one for each direction. A single poll loop does both at once under one wall-clock
 * deadline, and stops at the end of the answer, at the deadline or when the answer grows too long.
 * The child is then reaped, and its exit status, together with the reason the loop stopped,
 * decides the result.
 */
#include "bounded_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down, so less than a millisecond left counts as 0, which the loop takes as expired.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

}  // namespace

WorkerResult RunBoundedWorker(const std::vector<std::string>& argv, const std::string& input,
                              const WorkerLimits& limits) {
  const Clock::time_point start = Clock::now();
  WorkerResult result;
  // Sockets rather than pipes: a write to a worker that is gone fails (MSG_NOSIGNAL), it raises no SIGPIPE.
  int in[2], out[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
    result.detail = "no socket";
    return result;
  }
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out) != 0) {
    close(in[0]);
    close(in[1]);
    result.detail = "no socket";
    return result;
  }
  // Built before the fork, since growing a vector allocates; the pointers borrow argv's strings.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Resource limits count whole seconds: 4.2 rounds up to 5 and becomes 6.
  const auto cpu = static_cast<rlim_t>(std::ceil(limits.wallSeconds)) + 1;
  const rlimit cpuLimit{cpu, cpu};
  const rlimit memory{limits.memoryBytes, limits.memoryBytes};
  const rlimit noCore{0, 0};
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);

  // Taken before the fork so the child can tell whether its parent died before prctl took effect.
  const pid_t server = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Async-signal-safe calls only, up to the exec. A worker whose server is gone has no one to answer:
    // it dies with the server (the thread that forks it waits for it, so it outlives the worker).
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != server) _exit(125);
    // dup2's copies don't inherit close-on-exec, so they survive the exec while the originals
    // close.
    dup2(in[1], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    setrlimit(RLIMIT_CPU, &cpuLimit);
    setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CORE, &noCore);
    execv(args[0], args.data());
    _exit(127);
  }
  if (devNull >= 0) close(devNull);
  // While the parent held out[1], reading out[0] would never reach end of file.
  close(in[1]);
  close(out[1]);
  if (pid < 0) {
    close(in[0]);
    close(out[0]);
    result.detail = "fork failed";
    return result;
  }

  const Clock::time_point deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.wallSeconds));
  bool overstayed = false;
  bool tooLong = false;
  std::size_t sent = 0;
  bool inputOpen = true;
  char buffer[16384];
  for (;;) {
    const int left = MillisecondsLeft(deadline);
    if (left == 0) {
      overstayed = true;
      break;
    }
    if (inputOpen && sent == input.size()) {
      shutdown(in[0], SHUT_WR);  // the worker reads to the end of its input
      inputOpen = false;
    }
    pollfd waits[2] = {{out[0], POLLIN, 0}, {in[0], static_cast<short>(inputOpen ? POLLOUT : 0), 0}};
    // With the input closed only out[0] is polled: poll reports a hangup even when no events are
    // requested, so in[0] could wake the loop repeatedly.
    const int ready = poll(waits, inputOpen ? 2 : 1, left);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (inputOpen && (waits[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      // Must not block: a worker stuck writing its answer would wait for this loop to read it.
      const ssize_t n = send(in[0], input.data() + sent, input.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        inputOpen = false;  // the worker stopped reading; its answer (or its end) says why
      }
    }
    if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.bytes.append(buffer, static_cast<std::size_t>(n));
      // Checked after appending: exactly maxAnswerBytes passes, one byte more fails.
      if (result.bytes.size() > limits.maxAnswerBytes) {
        tooLong = true;
        break;
      }
    }
  }
  close(in[0]);
  close(out[0]);
  // The child isn't reaped yet, so pid can't have been reused.
  if (overstayed || tooLong) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Tested first, because the SIGKILL sent above would otherwise be reported as a crash.
  if (overstayed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
    result.status = WorkerResult::Status::TimedOut;
    result.detail = "took longer than " + std::to_string(limits.wallSeconds).substr(0, 4) + " s";
  } else if (tooLong) {
    result.status = WorkerResult::Status::Crashed;
    result.detail = "answered more than " + std::to_string(limits.maxAnswerBytes) + " bytes";
  } else if (WIFSIGNALED(status)) {
    result.status = WorkerResult::Status::Crashed;
    result.detail = "killed by signal " + std::to_string(WTERMSIG(status));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.status = WorkerResult::Status::Crashed;
    result.detail = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  } else {
    result.status = WorkerResult::Status::Ok;
    return result;
  }
  // A failed run hands back no partial answer.
  result.bytes.clear();
  return result;
}
