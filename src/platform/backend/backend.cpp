/*
 * Drives the world frame by frame: the backend's elapsed time and input go in before each run, and
 * presenting follows it.
 */
#include "platform/backend/backend.h"

#include "platform/core/world.h"

uint64_t RunFrames(World& world, Backend& backend, uint64_t maxFrames) {
  uint64_t frames = 0;
  while (!Application::QuitRequested() && (maxFrames == 0 || frames < maxFrames)) {
    const double elapsed = backend.NextFrame(world.Clock().targetFrameRate);
    backend.PumpEvents(world);
    world.RunFrame(elapsed);
    backend.Present(world);
    ++frames;
  }
  return frames;
}
