#pragma once
// What the frame loop needs from the machine: frame pacing, input, presenting, links.
#include <cstdint>
#include <string>

class World;

class Backend {
 public:
  virtual ~Backend() = default;
  /// Waits as needed to hold `targetFps` and returns the seconds since the previous frame.
  virtual double NextFrame(int targetFps) = 0;
  /// Moves pending input and window events into the world (and updates Screen).
  virtual void PumpEvents(World& world) = 0;
  /// Shows the frame the world has rendered.
  virtual void Present(World& world) = 0;
  virtual bool OpenURL(const std::string& url) = 0;
};

/// Runs frames until the game asks to quit or `maxFrames` frames have run (0: no limit).
/// Returns the number of frames run.
uint64_t RunFrames(World& world, Backend& backend, uint64_t maxFrames = 0);
