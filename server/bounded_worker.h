#pragma once
// Runs one piece of work in a forked child with a wall-time, CPU-time and address-space bound, and
// reads back the bytes it returns. A child that crashes, runs out of memory or overstays costs only
// itself: the caller gets a verdict, never a hang or a crash of its own. The game's world is
// process-wide, so each verification needs a process of its own anyway.
#include <functional>
#include <string>

struct WorkerLimits {
  double wallSeconds = 5.0;                    // killed after this long
  std::size_t memoryBytes = 256u << 20;  // address space the child may add to what it inherits
  std::size_t maxAnswerBytes = 64 * 1024;       // more than this is a failed answer
};

struct WorkerResult {
  enum class Status { Ok, Crashed, TimedOut, NotStarted };
  Status status = Status::NotStarted;
  std::string bytes;   // the child's answer when Ok
  std::string detail;  // how it ended otherwise ("killed by signal 11", "exit status 3")
  double seconds = 0.0;
};

WorkerResult RunBoundedWorker(const std::function<std::string()>& work, const WorkerLimits& limits);
