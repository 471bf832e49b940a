#pragma once
// Verifies posted replays, each in a bounded worker process (`program --verify-worker --assets DIR`,
// zorblux-server itself), at most `workers` at once. A post that finds every worker busy waits a
// little, then is told to come back (503).
#include <memory>
#include <semaphore>
#include <string>

#include "bounded_worker.h"
#include "replay_check.h"

class ScoreVerifier {
 public:
  ScoreVerifier(std::string program, std::string assetsDir, int workers, WorkerLimits limits,
                double queueSeconds = 10.0);

  ReplayVerdict Verify(const std::string& replay);
  int Workers() const { return workers_; }

 private:
  std::string program_;
  std::string assetsDir_;
  int workers_;
  WorkerLimits limits_;
  double queueSeconds_;
  std::unique_ptr<std::counting_semaphore<>> slots_;
};
