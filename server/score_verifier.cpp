/*
 * Hands each replay to a worker process of its own and turns the way that process ended into a
 * verdict. The semaphore starts with one permit per worker, and a post keeps its permit just while
 * its process runs.
 */
#include "score_verifier.h"

#include <chrono>

ScoreVerifier::ScoreVerifier(std::string program, std::string assetsDir, int workers, WorkerLimits limits,
                             double queueSeconds)
    : program_(std::move(program)),
      assetsDir_(std::move(assetsDir)),
      workers_(workers),
      limits_(limits),
      queueSeconds_(queueSeconds),
      slots_(std::make_unique<std::counting_semaphore<>>(workers)) {}

ReplayVerdict ScoreVerifier::Verify(const std::string& replay) {
  // With 2 workers running, a third post waits here for up to queueSeconds_ and goes on as soon as
  // it gets a freed permit.
  if (!slots_->try_acquire_for(std::chrono::duration<double>(queueSeconds_))) {
    ReplayVerdict busy;
    busy.kind = ReplayVerdict::Kind::Busy;
    busy.reason = "every verification worker is busy";
    return busy;
  }
  const WorkerResult run = RunBoundedWorker({program_, "--verify-worker", "--assets", assetsDir_}, replay, limits_);
  slots_->release();
  ReplayVerdict verdict;
  if (run.status == WorkerResult::Status::Ok) {
    verdict = ReadVerdict(run.bytes);
  } else if (run.status == WorkerResult::Status::TimedOut) {
    verdict.kind = ReplayVerdict::Kind::Failed;
    verdict.reason = "the replay could not be verified in time (" + run.detail + ")";
  } else {
    verdict.kind = ReplayVerdict::Kind::Failed;
    verdict.reason = "the replay could not be verified (worker " + run.detail + ")";
  }
  // Set last, because ReadVerdict builds a fresh verdict. The wait for a permit is not in it.
  verdict.seconds = run.seconds;
  return verdict;
}
