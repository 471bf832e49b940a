/*
 * Plays each shot as a fresh headless run of the runner's one level and copies the outcome and
 * launch figures into a flat result.
 */
#include "sim/attempt_runner.h"

#include <utility>

AttemptRunner::AttemptRunner(std::int32_t level, float maxSeconds, std::shared_ptr<const LevelData> model)
    : level_(level), maxSeconds_(maxSeconds), model_(std::move(model)) {}

AttemptRunner::~AttemptRunner() = default;

ShotResult AttemptRunner::Run(const Shot& shot) {
  HeadlessPlay::Options options;
  options.level = level_;
  options.model = model_;
  options.release = shot.release;
  options.waitFrames = shot.waitFrames;
  options.seed = shot.seed;
  options.maxSeconds = maxSeconds_;
  options.untilDecided = true;
  const HeadlessPlay::Result r = HeadlessPlay::Run(options);
  // Counted before the check below, so a play that could not be made counts too.
  ++attempts_;
  ShotResult out;
  // The untouched defaults read as a timeout with no launch.
  if (!r.ok) return out;
  out.outcome = r.attempt.outcome;
  out.time = r.attempt.gameTime;
  out.stars = r.stars;
  out.crystalRemain = r.crystalRemain;
  out.launched = r.launch.has_value();
  if (r.launch) {
    out.speed = r.launch->speed;
    out.ballStart = r.launch->position;
  }
  return out;
}
