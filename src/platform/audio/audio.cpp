#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/core/resources.h"

namespace {
constexpr int kFrequency = 44100;  // the clips' own rate, so the usual case needs no resampling
constexpr int kBufferFrames = 512; // about 12 ms: a bounce is heard with the hit, not after it

struct ClipEntry {
  Mix_Chunk* chunk = nullptr;
  bool failed = false;  // reported once, never retried until ForgetClips
};

struct AudioState {
  bool open = false;
  float master = 1.0f;
  std::uint64_t requests = 0;
  std::uint64_t started = 0;
  std::string lastClip;
  float lastVolume = 0.0f;
  std::unordered_map<std::string, ClipEntry> clips;
};

AudioState& State() {
  static AudioState state;
  return state;
}

float Clamp01(float v) {
  if (!(v >= 0.0f)) return 0.0f;  // also NaN
  return v > 1.0f ? 1.0f : v;
}

int MixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

void FreeClips(AudioState& s) {
  if (s.open) Mix_HaltChannel(-1);
  for (auto& [name, entry] : s.clips)
    if (entry.chunk != nullptr) Mix_FreeChunk(entry.chunk);
  s.clips.clear();
}

/// The loaded clip, loading it on first use; nullptr (reported once) when it is missing or unreadable.
Mix_Chunk* Clip(AudioState& s, const std::string& name) {
  ClipEntry& entry = s.clips[name];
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
}  // namespace

bool Audio::OpenDevice(std::string_view driver) {
  AudioState& s = State();
  if (s.open) return true;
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
  // Clips looked up while silent were never loaded; start from a clean cache.
  FreeClips(s);
  s.open = true;
  Mix_AllocateChannels(kChannels);
  Mix_Volume(-1, MIX_MAX_VOLUME);
  Mix_MasterVolume(MixVolume(s.master));
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const char* name = SDL_GetCurrentAudioDriver();
  Log::Debug("Audio: " + std::string(name != nullptr ? name : "?") + ", " + std::to_string(frequency) + " Hz, " +
             std::to_string(channels) + " channels");
  return true;
}

void Audio::CloseDevice() {
  AudioState& s = State();
  FreeClips(s);
  if (!s.open) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
}

bool Audio::DeviceOpen() { return State().open; }

void Audio::SetMasterVolume(float volume) {
  AudioState& s = State();
  s.master = Clamp01(volume);
  if (s.open) Mix_MasterVolume(MixVolume(s.master));
}

float Audio::MasterVolume() { return State().master; }

void Audio::PlayOneShot(const std::string& clip, float volume) {
  AudioState& s = State();
  const float v = Clamp01(volume);
  ++s.requests;
  s.lastClip = clip;
  s.lastVolume = v;
  if (!s.open || v <= 0.0f) return;
  Mix_Chunk* chunk = Clip(s, clip);
  if (chunk == nullptr) return;
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) {
    channel = Mix_GroupOldest(-1);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
  }
  // The channel's volume is set before it starts, so the first buffer already has it.
  Mix_Volume(channel, MixVolume(v));
  if (Mix_PlayChannel(channel, chunk, 0) >= 0) ++s.started;
}

std::uint64_t Audio::RequestCount() { return State().requests; }
const std::string& Audio::LastClip() { return State().lastClip; }
float Audio::LastVolume() { return State().lastVolume; }
std::uint64_t Audio::StartedCount() { return State().started; }
int Audio::PlayingCount() { return State().open ? Mix_Playing(-1) : 0; }

void Audio::ForgetClips() { FreeClips(State()); }
