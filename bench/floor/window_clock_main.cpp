// zorblux-window-clock: starts a program and prints the milliseconds until it maps its first window,
// taken from the X server's own event rather than by polling for the window (a poll with xdotool costs
// tens of milliseconds on a busy machine, more than the figure it measures). The program is left
// running for the caller, who stops it; its output is dropped.
//
//   zorblux-window-clock PROGRAM [ARGS...]    prints "MS PID WINDOW"; exit 1 if it never maps one
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {
double Seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zorblux-window-clock PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "zorblux-window-clock: no X display\n");
    return 2;
  }
  // Every top-level window mapped on the screen is reported on the root window.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  const double started = Seconds();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    // Its output goes nowhere, so that a caller reading ours is not kept waiting by it.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      close(null);
    }
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  constexpr double kLimitSeconds = 20.0;
  while (Seconds() - started < kLimitSeconds) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        const double ms = (Seconds() - started) * 1000.0;
        std::printf("%.1f %d %lu\n", ms, static_cast<int>(child), static_cast<unsigned long>(event.xmap.window));
        std::fflush(stdout);
        XCloseDisplay(display);
        return 0;
      }
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;  // it ended without a window
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 5);
  }
  std::fprintf(stderr, "zorblux-window-clock: %s mapped no window\n", argv[1]);
  XCloseDisplay(display);
  return 1;
}
