#pragma once
// Runs a batch of shots at one level on J workers. An attempt's world is reached through process-wide
// handles (see forked_workers.h), so each worker is a forked process with an AttemptRunner of its own;
// results come back through a pipe in the batch's order. One worker runs in this process.
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/attempt_runner.h"

class ShotPool {
 public:
  ShotPool(std::int32_t level, float maxSeconds, int jobs, std::shared_ptr<const LevelData> model = nullptr);

  std::vector<ShotResult> Run(const std::vector<Shot>& shots);
  std::int64_t Attempts() const { return attempts_; }
  int Jobs() const { return jobs_; }

 private:
  std::vector<ShotResult> RunHere(const std::vector<Shot>& shots);

  std::int32_t level_;
  float maxSeconds_;
  std::shared_ptr<const LevelData> model_;  // the level file's, else null: the shipped level
  int jobs_;
  std::int64_t attempts_ = 0;
};
