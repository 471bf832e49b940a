#pragma once
// The process-wide sound output. Silent until OpenDevice succeeds (the window game opens it; tests and
// zorblux-sim never do), yet every one-shot is still counted, so headless runs can check what would
// have played. Clips are assets/Sounds/<name>.wav, loaded on first use and kept until CloseDevice.
// A missing device or a missing or broken clip gets one log line and then plays nothing.
// OpenDevice lives with the SDL_mixer output (mixer_output.cpp), which loads SDL_mixer only when it is
// called; everything else here works without it.
#include <cstdint>
#include <string>
#include <string_view>

class Audio {
 public:
  /// The SDL_mixer library OpenDevice loads.
  static constexpr std::string_view kMixerLibrary = "libSDL2_mixer-2.0.so.0";

  /// Opens the sound device through SDL_mixer, loading `mixerLibrary` the first time; true when it
  /// is open (also when it already was). `driver` forces an SDL audio driver ("dummy" in tests);
  /// empty lets SDL (and $SDL_AUDIODRIVER) choose. On failure (no such library, or one without the
  /// mixer's functions, or no device): one log line, and the game stays silent.
  static bool OpenDevice(std::string_view driver = {}, std::string_view mixerLibrary = kMixerLibrary);
  /// Stops every sound, frees the loaded clips and closes the device. Call before SDL_Quit.
  static void CloseDevice();
  static bool DeviceOpen();

  /// The master volume, 0 (muted) to 1, applied over every sound, also those already playing.
  /// Values outside 0..1 are clamped; NaN reads as 0.
  static void SetMasterVolume(float volume);
  static float MasterVolume();

  /// Plays `clip` once at `volume` (0 to 1, clamped) on a free channel, over whatever plays; when
  /// every channel is busy the oldest sound is cut. Counted even when silent.
  static void PlayOneShot(const std::string& clip, float volume = 1.0f);

  /// One-shots asked for since the process began, and the last one's clip and volume (0 to 1).
  static std::uint64_t RequestCount();
  static const std::string& LastClip();
  static float LastVolume();
  /// One-shots actually handed to the device (stays 0 while silent).
  static std::uint64_t StartedCount();
  /// Sounds playing right now (0 while silent).
  static int PlayingCount();

  /// Forgets the loaded clips and the names already reported as missing, so a later play reloads them.
  static void ForgetClips();

  /// Mixing channels: how many one-shots can overlap.
  static constexpr int kChannels = 16;
};
