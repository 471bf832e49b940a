#pragma once
// Work split over forked processes. An attempt reaches its world through handles that are process-wide
// (the current world, the scene singletons' slots, the main camera, the object handle table), so
// parallel attempts need processes, not threads. Worker k runs `work(k)` and sends back the bytes it
// returns through a pipe; it is killed when the process that started it ends.
#include <functional>
#include <string>
#include <vector>

struct WorkerAnswer {
  std::string bytes;  // what the worker sent, whole or (when it died) in part
  bool ok = false;    // the worker started, sent everything and exited 0
};

/// One answer a worker, in worker order. A worker that could not be started answers nothing (not ok);
/// the caller redoes its part in this process.
std::vector<WorkerAnswer> RunForkedWorkers(int workers, const std::function<std::string(int)>& work);
