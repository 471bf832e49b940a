#pragma once
// Helpers for driving the real game in a window: programs started without a shell and stopped by
// their own id, a private Xvfb display, and polling a log file for lines. Every program started here
// dies with the test (PR_SET_PDEATHSIG): a test that crashes or is killed leaves nothing running.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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

/// Another user a program runs as; only a test running as root can start one.
struct RunAs {
  uid_t uid = 0;
  gid_t gid = 0;
};

/// How a program is started: where its output goes, a descriptor handed to it, who it runs as, and
/// the signal it gets when the thread that started it ends (the test crashed, was killed, or ended).
struct StartOptions {
  int outFd = -1;     // stdout; -1 for /dev/null
  int errFd = -1;     // stderr; -1 for /dev/null
  int passFd = -1;    // 0 or more: handed to the program as its descriptor 3
  int deathSignal = SIGKILL;
  std::optional<RunAs> as;
};

namespace detail {
inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}
}  // namespace detail

/// Starts `argv` (argv[0] looked up on PATH unless it holds a '/') with `env` and stdin from /dev/null;
/// its id, or -1 when it could not be started. Start it from a thread that outlives it: the death
/// signal follows the starting thread, and the main thread of a test does.
inline pid_t StartProcess(std::vector<std::string> argv, std::vector<std::string> env, const StartOptions& options) {
  if (argv.empty()) return -1;
  std::string program = argv[0];
  if (program.find('/') == std::string::npos) {
    const std::optional<std::string> found = FindProgram(program);
    if (!found) return -1;
    program = *found;
  }
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) return -1;
  std::vector<char*> args = detail::Pointers(argv), envp = detail::Pointers(env);
  const int out = options.outFd >= 0 ? options.outFd : devNull;
  const int err = options.errFd >= 0 ? options.errFd : devNull;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Async-signal-safe calls only, up to the exec.
    if (options.as) {
      const gid_t gid = options.as->gid;
      if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(options.as->uid) != 0) ::_exit(126);
    }
    // After the change of user, which clears the death signal; and if the test ended before the
    // prctl, no signal will come, so the child ends itself.
    if (::prctl(PR_SET_PDEATHSIG, options.deathSignal) != 0 || ::getppid() != parent) ::_exit(125);
    if (::dup2(devNull, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
      ::_exit(124);
    if (options.passFd >= 0 && ::dup2(options.passFd, 3) < 0) ::_exit(124);
    ::execve(program.c_str(), args.data(), envp.data());
    ::_exit(127);
  }
  ::close(devNull);
  return pid;
}

/// A program running beside the test, stopped by its own id (TERM, then KILL) when dropped.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(2.0); }

  /// Starts `argv` with `env`; stdout and stderr go to `outputFile` ("" for /dev/null). A `passFd` of
  /// 0 or more is handed to the program as its descriptor 3. It dies by SIGKILL with the test.
  bool Start(std::vector<std::string> argv, std::vector<std::string> env, const std::string& outputFile = "",
             int passFd = -1) {
    StartOptions options;
    options.passFd = passFd;
    return Start(std::move(argv), std::move(env), outputFile, options);
  }
  /// The same with every choice of StartOptions (its outFd and errFd are the output file's).
  bool Start(std::vector<std::string> argv, std::vector<std::string> env, const std::string& outputFile,
             StartOptions options) {
    int out = -1;
    if (!outputFile.empty()) {
      out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out < 0) return false;
    }
    options.outFd = options.errFd = out;
    pid_ = StartProcess(std::move(argv), std::move(env), options);
    if (out >= 0) ::close(out);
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

  /// Asks it to end (`signal`, TERM unless told), waits up to `graceSeconds`, then kills it. Returns the
  /// raw wait status, or nothing when there was no child.
  std::optional<int> Stop(double graceSeconds, int signal = SIGTERM) {
    if (pid_ <= 0) return std::nullopt;
    if (Running()) {
      ::kill(pid_, signal);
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

/// Runs `argv` to its end, at most `timeoutSeconds`, capturing stdout (stderr is dropped), as `as`
/// when given. Like every program started here it dies with the test.
inline Output Run(std::vector<std::string> argv, std::vector<std::string> env, double timeoutSeconds = 10.0,
                  std::optional<RunAs> as = std::nullopt) {
  Output result;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  StartOptions options;
  options.outFd = pipeFds[1];
  options.as = as;
  const pid_t pid = StartProcess(std::move(argv), std::move(env), options);
  ::close(pipeFds[1]);
  if (pid < 0) {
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
  /// The environment of a program shown on this display: SDL's X11 driver, no sound device, and no
  /// Wayland display for it to prefer.
  std::vector<std::string> ClientEnvironment() const {
    return Environment({"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, {"WAYLAND_DISPLAY"});
  }
  /// xdotool with `args` on this display, 5 s at most; its stdout, "" when it failed.
  std::string Xdo(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    const Output r = Run(args, ClientEnvironment(), 5.0);
    return r.status == 0 ? r.out : std::string();
  }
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
