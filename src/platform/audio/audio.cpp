/*
 * Routes sound requests to one process-wide output object, or only records them when none is
 * installed. The functions share a single state, whose master volume outlives the device and is
 * handed to each newly installed one. A request is recorded first and reaches the output only if
 * one exists and the clamped volume is above zero.
 */
#include "platform/audio/audio.h"

#include <memory>
#include <utility>

#include "platform/audio/audio_output.h"

namespace {
struct AudioState {
  std::unique_ptr<AudioOutput> output;  // none: silent, the one-shots are only counted
  float master = 1.0f;
  std::uint64_t requests = 0;
  std::uint64_t started = 0;
  std::string lastClip;
  float lastVolume = 0.0f;
};

AudioState& State() {
  // Built on first use, so a call made during another file's static initialisation still finds it
  // ready.
  static AudioState state;
  return state;
}

float Clamp01(float v) {
  if (!(v >= 0.0f)) return 0.0f;  // also NaN
  return v > 1.0f ? 1.0f : v;
}
}  // namespace

void AudioOutput::Install(std::unique_ptr<AudioOutput> output) {
  AudioState& s = State();
  s.output.reset();  // the old device closes before a new one takes over
  s.output = std::move(output);
  if (s.output) s.output->SetMasterVolume(s.master);
}

AudioOutput* AudioOutput::Installed() { return State().output.get(); }

void Audio::CloseDevice() { AudioOutput::Install(nullptr); }

bool Audio::DeviceOpen() { return State().output != nullptr; }

void Audio::SetMasterVolume(float volume) {
  AudioState& s = State();
  s.master = Clamp01(volume);
  if (s.output) s.output->SetMasterVolume(s.master);
}

float Audio::MasterVolume() { return State().master; }

void Audio::PlayOneShot(const std::string& clip, float volume) {
  AudioState& s = State();
  const float v = Clamp01(volume);
  ++s.requests;
  s.lastClip = clip;
  s.lastVolume = v;
  // A request at volume -0.5 clamps to 0: it is counted and remembered but never reaches the
  // device.
  if (!s.output || v <= 0.0f) return;
  // A false result from Play leaves the started count behind the request count.
  if (s.output->Play(clip, v)) ++s.started;
}

std::uint64_t Audio::RequestCount() { return State().requests; }
const std::string& Audio::LastClip() { return State().lastClip; }
float Audio::LastVolume() { return State().lastVolume; }
std::uint64_t Audio::StartedCount() { return State().started; }
int Audio::PlayingCount() { return State().output ? State().output->Playing() : 0; }

void Audio::ForgetClips() {
  if (AudioOutput* output = State().output.get()) output->ForgetClips();
}
