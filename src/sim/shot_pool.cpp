/*
 * Plays a batch of shots on forked workers, or in this process when one worker is enough, and
 * returns the results in the order of the shots. Run deals the shots out by a stride, each worker
 * plays its part through RunHere and answers with raw bytes, and the parent uses the same stride
 * to find where each result belongs.
 */
#include "sim/shot_pool.h"

#include <utility>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/base/log.h"
#include "sim/forked_workers.h"

namespace {
static_assert(std::is_trivially_copyable_v<ShotResult>);  // sent through a pipe as bytes
}  // namespace

ShotPool::ShotPool(std::int32_t level, float maxSeconds, int jobs, std::shared_ptr<const LevelData> model)
    : level_(level), maxSeconds_(maxSeconds), model_(std::move(model)), jobs_(std::max(1, jobs)) {}

std::vector<ShotResult> ShotPool::RunHere(const std::vector<Shot>& shots) {
  AttemptRunner runner(level_, maxSeconds_, model_);
  std::vector<ShotResult> results;
  results.reserve(shots.size());
  for (const Shot& shot : shots) results.push_back(runner.Run(shot));
  return results;
}

std::vector<ShotResult> ShotPool::Run(const std::vector<Shot>& shots) {
  // Counted once per shot here, so shots that run again after a worker fails are not counted
  // twice.
  attempts_ += static_cast<std::int64_t>(shots.size());
  // No worker is left without a shot: 3 shots with 8 jobs start 3 workers. An empty batch gives 0
  // and takes the RunHere path, which returns an empty list.
  const int workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs_), shots.size()));
  if (workers <= 1) return RunHere(shots);

  // Worker k takes shots k, k + J, k + 2J...: neighbouring shots cost about the same.
  const std::size_t stride = static_cast<std::size_t>(workers);
  auto part = [&](std::size_t k) {
    std::vector<Shot> mine;
    for (std::size_t i = k; i < shots.size(); i += stride) mine.push_back(shots[i]);
    return mine;
  };
  const std::vector<WorkerAnswer> answers = RunForkedWorkers(workers, [&](int k) {
    const std::vector<ShotResult> out = RunHere(part(static_cast<std::size_t>(k)));
    return std::string(reinterpret_cast<const char*>(out.data()), out.size() * sizeof(ShotResult));
  });
  std::vector<ShotResult> results(shots.size());
  for (std::size_t k = 0; k < stride; ++k) {
    const WorkerAnswer& a = answers[k];
    // The size of part k, rounded up: 10 shots on 4 workers give part 1 (10 - 1 + 3) / 4 = 3 shots
    // (1, 5, 9) and part 3 two (3, 7).
    const std::size_t count = (shots.size() - k + stride - 1) / stride;
    // An answer of another length is dropped whole, so the copy below cannot read past its end.
    if (a.ok && a.bytes.size() == count * sizeof(ShotResult)) {
      for (std::size_t j = 0, i = k; i < shots.size(); i += stride, ++j)
        std::memcpy(&results[i], a.bytes.data() + j * sizeof(ShotResult), sizeof(ShotResult));
      continue;
    }
    // A worker that could not start or answer: its shots run here.
    Log::Warning("a solver worker failed; its shots run again here");
    const std::vector<ShotResult> out = RunHere(part(k));
    for (std::size_t j = 0, i = k; i < shots.size(); i += stride, ++j) results[i] = out[j];
  }
  return results;
}
