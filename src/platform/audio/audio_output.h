#pragma once
// Where Audio hands the one-shots it does not only count: the SDL_mixer device (mixer_output.cpp),
// installed by Audio::OpenDevice. Programs that never open a device (zorblux-sim) never load
// the mixer and stay on the null path: no output, every one-shot counted and silent.
#include <memory>
#include <string>

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;  // stops every sound and closes the device
  /// 0 to 1, already clamped.
  virtual void SetMasterVolume(float volume) = 0;
  /// Plays `clip` once at `volume` (0 to 1, above 0); true when the device started it.
  virtual bool Play(const std::string& clip, float volume) = 0;
  virtual int Playing() const = 0;
  virtual void ForgetClips() = 0;

  /// Makes `output` the process's sound output (nullptr: back to silence), closing the one before.
  static void Install(std::unique_ptr<AudioOutput> output);
  static AudioOutput* Installed();
};
