#pragma once
// Runs a worker program with a wall-time, CPU-time and address-space bound, hands it its input on
// stdin and reads back what it writes to stdout. A worker that crashes, runs out of memory or
// overstays costs only itself: the caller gets a verdict, never a hang or a crash of its own.
//
// The worker is a fresh program (fork, then exec at once), not a forked copy of the caller: a server
// forks while its other threads hold locks (the allocator's, SQLite's), and a copy that needed one of
// them would hang. Between the fork and the exec the child only calls async-signal-safe functions.
#include <string>
#include <vector>

struct WorkerLimits {
  double wallSeconds = 5.0;                 // killed after this long; CPU time is bounded likewise
  std::size_t memoryBytes = 512u << 20;     // RLIMIT_AS of the worker
  std::size_t maxAnswerBytes = 64 * 1024;   // more than this is a failed answer
};

struct WorkerResult {
  enum class Status { Ok, Crashed, TimedOut, NotStarted };
  Status status = Status::NotStarted;
  std::string bytes;   // the worker's stdout when Ok
  std::string detail;  // how it ended otherwise ("killed by signal 11", "exit status 3")
  double seconds = 0.0;
};

/// Runs `argv` (argv[0] a path) with `input` on its stdin; its stderr is dropped.
WorkerResult RunBoundedWorker(const std::vector<std::string>& argv, const std::string& input,
                              const WorkerLimits& limits);
