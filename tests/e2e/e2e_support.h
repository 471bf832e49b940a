#pragma once
// Helpers for driving the real game in a window: programs started without a shell and stopped by
// their own id, a private Xvfb display, and polling a log file for lines.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

inline void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

/// The full path of `name` on PATH, if it is an executable there.
inline std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::nullopt;
}

/// This process's environment with `overrides` ("NAME=value") put in and `removed` names taken out.
inline std::vector<std::string> Environment(const std::vector<std::string>& overrides,
                                            const std::vector<std::string>& removed = {}) {
  std::vector<std::string> env;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e, name = nameOf(entry);
    bool drop = false;
    for (const std::string& o : overrides) drop = drop || nameOf(o) == name;
    for (const std::string& r : removed) drop = drop || r == name;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

namespace detail {
inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}
}  // namespace detail

/// A program running beside the test, stopped by its own id (TERM, then KILL) when dropped.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(2.0); }

  /// Starts `argv` with `env`; stdout and stderr go to `outputFile` ("" for /dev/null). A `passFd` of
  /// 0 or more is handed to the program as its descriptor 3.
  bool Start(std::vector<std::string> argv, std::vector<std::string> env, const std::string& outputFile = "",
             int passFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    const std::string out = outputFile.empty() ? "/dev/null" : outputFile;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> args = detail::Pointers(argv), envp = detail::Pointers(env);
    const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    status_.reset();
    return pid_ > 0;
  }

  pid_t Pid() const { return pid_; }

  /// Still running (reaps it when it has ended).
  bool Running() {
    if (pid_ <= 0 || status_) return false;
    int raw = 0;
    const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
    if (r == 0) return true;
    status_ = r == pid_ ? raw : -1;
    return false;
  }

  /// Asks it to end (TERM), waits up to `graceSeconds`, then kills it. Returns the raw wait status,
  /// or nothing when there was no child.
  std::optional<int> Stop(double graceSeconds) {
    if (pid_ <= 0) return std::nullopt;
    if (Running()) {
      ::kill(pid_, SIGTERM);
      const auto start = Clock::now();
      while (Running() && SecondsSince(start) < graceSeconds) Pause(0.02);
      if (Running()) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        status_ = ::waitpid(pid_, &raw, 0) == pid_ ? raw : -1;
      }
    }
    pid_ = -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct Output {
  int status = -1;  // exit code; -1 when it did not end by itself in time
  std::string out;  // stdout
};

/// Runs `argv` to its end, at most `timeoutSeconds`, capturing stdout (stderr is dropped).
inline Output Run(std::vector<std::string> argv, std::vector<std::string> env, double timeoutSeconds = 10.0) {
  Output result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> args = detail::Pointers(argv), envp = detail::Pointers(env);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc != 0) {
    ::close(pipeFds[0]);
    return result;
  }
  const auto start = Clock::now();
  char buffer[4096];
  bool timedOut = false;
  for (;;) {
    const double left = timeoutSeconds - SecondsSince(start);
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.out.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  if (!timedOut && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  return result;
}

/// Xvfb on a free display it picks itself, local connections only; stopped when dropped.
class Xvfb {
 public:
  /// Starts a `width` x `height` screen; false when no display could be started. Ready means ready:
  /// Xvfb writes its display number to the pipe (-displayfd) only once it accepts connections, which
  /// its socket's mere existence does not promise on a loaded machine.
  bool Start(int width, int height, const std::string& logFile) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const bool started = server_.Start({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen},
                                       Environment({}), logFile, fds[1]);
    ::close(fds[1]);
    std::string number;
    const auto start = Clock::now();
    while (started && server_.Running() && SecondsSince(start) < 60.0) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (::read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      server_.Stop(1.0);
      return false;
    }
    display_ = ":" + number;
    return true;
  }
  const std::string& Display() const { return display_; }
  void Stop() { server_.Stop(2.0); }

 private:
  Child server_;
  std::string display_;
};

/// A log file that another process appends to, read as whole lines.
class LogFile {
 public:
  explicit LogFile(std::string path) : path_(std::move(path)) {}

  /// Every complete line so far.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(path_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
      lines.push_back(text.substr(begin, end - begin));
    return lines;
  }
  std::size_t Count() const { return Lines().size(); }

  /// Polls for a line at index `from` or later that `match` accepts, for at most `timeoutSeconds`;
  /// its index, or nothing.
  std::optional<std::size_t> WaitFor(std::size_t from, const std::function<bool(const std::string&)>& match,
                                     double timeoutSeconds) const {
    const auto start = Clock::now();
    for (;;) {
      const std::vector<std::string> lines = Lines();
      for (std::size_t i = from; i < lines.size(); ++i)
        if (match(lines[i])) return i;
      if (SecondsSince(start) >= timeoutSeconds) return std::nullopt;
      Pause(0.025);
    }
  }

  /// The last `n` lines, for failure messages.
  std::string Tail(std::size_t n = 25) const {
    const std::vector<std::string> lines = Lines();
    std::string out;
    for (std::size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i)
      out += "  | " + lines[i] + "\n";
    return out;
  }

 private:
  std::string path_;
};

}  // namespace e2e
