// The SDL_mixer sound output and Audio::OpenDevice, which installs it. SDL_mixer and the codec
// libraries it pulls in (a dozen, a few milliseconds to load) are not linked: OpenDevice loads the
// mixer when the game first wants sound, after its first frame is on screen, and takes from it only
// the functions below. Its header gives their types; no program needs the library to start.
#include <SDL.h>
#include <SDL_loadso.h>
#include <SDL_mixer.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/audio.h"
#include "platform/audio/audio_output.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"

namespace {
constexpr int kFrequency = 44100;  // the clips' own rate, so the usual case needs no resampling
constexpr int kBufferFrames = 512; // about 12 ms: a bounce is heard with the hit, not after it

int MixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// The mixer's functions the output calls, resolved from the loaded library.
struct MixerApi {
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_MasterVolume) MasterVolume = nullptr;
  decltype(&Mix_GroupAvailable) GroupAvailable = nullptr;
  decltype(&Mix_GroupOldest) GroupOldest = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_LoadWAV) LoadWAV = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
};

// The library loaded so far; it stays loaded for the rest of the process (its codec libraries
// cannot be unloaded safely), so reopening the device costs nothing.
struct LoadedMixer {
  std::string library;
  MixerApi api;
};

LoadedMixer& Loaded() {
  static LoadedMixer loaded;
  return loaded;
}

template <class Fn>
bool Resolve(void* handle, const char* name, Fn& out, std::string& missing) {
  out = reinterpret_cast<Fn>(SDL_LoadFunction(handle, name));
  if (out == nullptr && missing.empty()) missing = name;
  return out != nullptr;
}

/// The mixer's functions from `library`, loading it on first use; nullptr (with the reason in
/// `error`) when it cannot be loaded or lacks one of them.
const MixerApi* LoadMixer(const std::string& library, std::string& error) {
  LoadedMixer& loaded = Loaded();
  if (library.empty()) {
    error = "no mixer library named";
    return nullptr;
  }
  if (loaded.library == library) return &loaded.api;
  void* handle = SDL_LoadObject(library.c_str());
  if (handle == nullptr) {
    error = "cannot load " + library + ": " + SDL_GetError();
    return nullptr;
  }
  MixerApi api;
  std::string missing;
  Resolve(handle, "Mix_OpenAudioDevice", api.OpenAudioDevice, missing);
  Resolve(handle, "Mix_QuerySpec", api.QuerySpec, missing);
  Resolve(handle, "Mix_CloseAudio", api.CloseAudio, missing);
  Resolve(handle, "Mix_AllocateChannels", api.AllocateChannels, missing);
  Resolve(handle, "Mix_Volume", api.Volume, missing);
  Resolve(handle, "Mix_MasterVolume", api.MasterVolume, missing);
  Resolve(handle, "Mix_GroupAvailable", api.GroupAvailable, missing);
  Resolve(handle, "Mix_GroupOldest", api.GroupOldest, missing);
  Resolve(handle, "Mix_HaltChannel", api.HaltChannel, missing);
  Resolve(handle, "Mix_PlayChannel", api.PlayChannel, missing);
  Resolve(handle, "Mix_Playing", api.Playing, missing);
  Resolve(handle, "Mix_LoadWAV", api.LoadWAV, missing);
  Resolve(handle, "Mix_FreeChunk", api.FreeChunk, missing);
  if (!missing.empty()) {
    error = library + " has no " + missing;
    SDL_UnloadObject(handle);
    return nullptr;
  }
  loaded.library = library;
  loaded.api = api;
  return &loaded.api;
}

class MixerOutput : public AudioOutput {
 public:
  explicit MixerOutput(const MixerApi& mix) : mix_(mix) {
    mix_.AllocateChannels(Audio::kChannels);
    mix_.Volume(-1, MIX_MAX_VOLUME);
  }
  ~MixerOutput() override {
    ForgetClips();
    mix_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void SetMasterVolume(float volume) override { mix_.MasterVolume(MixVolume(volume)); }

  bool Play(const std::string& name, float volume) override {
    Mix_Chunk* chunk = Clip(name);
    if (chunk == nullptr) return false;
    int channel = mix_.GroupAvailable(-1);
    if (channel < 0) {
      channel = mix_.GroupOldest(-1);
      if (channel < 0) return false;
      mix_.HaltChannel(channel);
    }
    // The channel's volume is set before it starts, so the first buffer already has it.
    mix_.Volume(channel, MixVolume(volume));
    return mix_.PlayChannel(channel, chunk, 0) >= 0;
  }

  int Playing() const override { return mix_.Playing(-1); }

  void ForgetClips() override {
    mix_.HaltChannel(-1);
    for (auto& [name, entry] : clips_)
      if (entry.chunk != nullptr) mix_.FreeChunk(entry.chunk);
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
    entry.chunk = mix_.LoadWAV(file.c_str());
    if (entry.chunk == nullptr) {
      Log::Error("Audio: cannot read clip " + file + ": " + Mix_GetError());
      return nullptr;
    }
    entry.failed = false;
    return entry.chunk;
  }

  MixerApi mix_;
  std::unordered_map<std::string, ClipEntry> clips_;
};
}  // namespace

bool Audio::OpenDevice(std::string_view driver, std::string_view mixerLibrary) {
  if (DeviceOpen()) return true;
  std::string loadError;
  const MixerApi* mix = LoadMixer(std::string(mixerLibrary), loadError);
  if (mix == nullptr) {
    Log::Error("Audio: " + loadError + ", playing silent");
    return false;
  }
  const std::string forced(driver);
  if (!forced.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forced.c_str(), SDL_HINT_OVERRIDE);
  const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!forced.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!initialised) {
    Log::Error(std::string("Audio: no sound device, playing silent (") + SDL_GetError() + ")");
    return false;
  }
  if (mix->OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    Log::Error(std::string("Audio: cannot open the sound device, playing silent (") + Mix_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  AudioOutput::Install(std::make_unique<MixerOutput>(*mix));
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  mix->QuerySpec(&frequency, &format, &channels);
  const char* name = SDL_GetCurrentAudioDriver();
  Log::Debug("Audio: " + std::string(name != nullptr ? name : "?") + ", " + std::to_string(frequency) + " Hz, " +
             std::to_string(channels) + " channels");
  return true;
}
