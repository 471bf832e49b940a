// The SDL_mixer sound output and Audio::OpenDevice, which installs it. Linked only where a device is
// opened (the window game, its tests): the headless tool loads no mixer and no codec library.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/audio/audio.h"
#include "platform/audio/audio_output.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"

namespace {
constexpr int kFrequency = 44100;  // the clips' own rate, so the usual case needs no resampling
constexpr int kBufferFrames = 512; // about 12 ms: a bounce is heard with the hit, not after it

int MixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

class MixerOutput : public AudioOutput {
 public:
  MixerOutput() {
    Mix_AllocateChannels(Audio::kChannels);
    Mix_Volume(-1, MIX_MAX_VOLUME);
  }
  ~MixerOutput() override {
    ForgetClips();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void SetMasterVolume(float volume) override { Mix_MasterVolume(MixVolume(volume)); }

  bool Play(const std::string& name, float volume) override {
    Mix_Chunk* chunk = Clip(name);
    if (chunk == nullptr) return false;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
      channel = Mix_GroupOldest(-1);
      if (channel < 0) return false;
      Mix_HaltChannel(channel);
    }
    // The channel's volume is set before it starts, so the first buffer already has it.
    Mix_Volume(channel, MixVolume(volume));
    return Mix_PlayChannel(channel, chunk, 0) >= 0;
  }

  int Playing() const override { return Mix_Playing(-1); }

  void ForgetClips() override {
    Mix_HaltChannel(-1);
    for (auto& [name, entry] : clips_)
      if (entry.chunk != nullptr) Mix_FreeChunk(entry.chunk);
    clips_.clear();
  }

 private:
  struct ClipEntry {
    Mix_Chunk* chunk = nullptr;
    bool failed = false;  // reported once, never retried until ForgetClips
  };

  /// The loaded clip, loading it on first use; nullptr (reported once) when it is missing or unreadable.
  Mix_Chunk* Clip(const std::string& name) {
    ClipEntry& entry = clips_[name];
    if (entry.chunk != nullptr || entry.failed) return entry.chunk;
    entry.failed = true;
    const std::string file = name.empty() ? std::string() : Resources::FilePath("Sounds/" + name + ".wav");
    if (file.empty()) {
      Log::Error("Audio: refused clip name \"" + name + "\"");
      return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      Log::Error("Audio: no clip \"" + name + "\" at " + file);
      return nullptr;
    }
    entry.chunk = Mix_LoadWAV(file.c_str());
    if (entry.chunk == nullptr) {
      Log::Error("Audio: cannot read clip " + file + ": " + Mix_GetError());
      return nullptr;
    }
    entry.failed = false;
    return entry.chunk;
  }

  std::unordered_map<std::string, ClipEntry> clips_;
};
}  // namespace

bool Audio::OpenDevice(std::string_view driver) {
  if (DeviceOpen()) return true;
  const std::string forced(driver);
  if (!forced.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forced.c_str(), SDL_HINT_OVERRIDE);
  const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!forced.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!initialised) {
    Log::Error(std::string("Audio: no sound device, playing silent (") + SDL_GetError() + ")");
    return false;
  }
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    Log::Error(std::string("Audio: cannot open the sound device, playing silent (") + Mix_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  AudioOutput::Install(std::make_unique<MixerOutput>());
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const char* name = SDL_GetCurrentAudioDriver();
  Log::Debug("Audio: " + std::string(name != nullptr ? name : "?") + ", " + std::to_string(frequency) + " Hz, " +
             std::to_string(channels) + " channels");
  return true;
}
