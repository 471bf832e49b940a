// zorblux-synth: makes every sound of the game from nothing but arithmetic, so no clip is downloaded.
//
//   zorblux-synth OUTDIR              writes the clips as OUTDIR/<name>.wav (16-bit mono, 44.1 kHz)
//   zorblux-synth --verify [DIR]      writes them into a fresh temporary directory, reads them back and
//                                     checks format, length, loudness and a quiet end; with DIR, also
//                                     checks that DIR holds a valid clip of about the same length for each
//
// The output is the same on every run: the noise comes from a fixed-seed generator of our own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Samples = std::vector<double>;

// ---------------------------------------------------------------------------------------------------
// Building blocks

/// xorshift32: cheap, fixed-seed white noise in -1..1.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }
  /// Uniform in 0..1.
  double Unit() { return 0.5 * (Next() + 1.0); }

 private:
  std::uint32_t state_;
};

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

/// Attack-then-exponential-decay envelope; t, attack and decay in seconds.
double Pluck(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

/// Frequency of a note given in semitones from A4 (440 Hz).
double Note(double semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Semitone offsets from A4 of the notes the fanfares and the arpeggio use.
constexpr double C5 = 3, E5 = 7, G5 = 10, C6 = 15, E6 = 19, G6 = 22, C7 = 27;

/// Adds `source` into `out` starting at `offset` seconds, growing `out` as needed.
void MixAt(Samples& out, const Samples& source, double offset, double gain = 1.0) {
  const size_t start = static_cast<size_t>(Frames(offset));
  if (out.size() < start + source.size()) out.resize(start + source.size(), 0.0);
  for (size_t i = 0; i < source.size(); ++i) out[start + i] += gain * source[i];
}

/// A bright bell-like tone: a fundamental with quickly fading upper partials and a short pitch blip
/// at the attack, which is what makes it sound struck rather than played.
Samples Bell(double freq, double seconds, double decay, double brightness) {
  Samples s(static_cast<size_t>(Frames(seconds)));
  double p1 = 0, p2 = 0, p3 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = freq * (1.0 + 0.12 * std::exp(-t / 0.004));
    p1 += kTwoPi * f / kRate;
    p2 += kTwoPi * f * 2.0 / kRate;
    p3 += kTwoPi * f * 3.02 / kRate;  // slightly off the harmonic: a glassy shimmer
    const double tone = std::sin(p1) + brightness * 0.45 * std::exp(-t / (decay * 0.5)) * std::sin(p2) +
                        brightness * 0.25 * std::exp(-t / (decay * 0.25)) * std::sin(p3);
    s[i] = tone * Pluck(t, 0.0015, decay);
  }
  return s;
}

/// A soft brass-like note: harmonics falling as 1/k, a short swell, vibrato on longer notes and a
/// release of `release` seconds after `hold`.
Samples Horn(double freq, double hold, double release, double vibratoDepth) {
  const double seconds = hold + release;
  Samples s(static_cast<size_t>(Frames(seconds)));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double vibrato = t > 0.12 ? vibratoDepth * std::sin(kTwoPi * 5.5 * (t - 0.12)) : 0.0;
    phase += kTwoPi * freq * (1.0 + vibrato) / kRate;
    // Brighter at the start, mellower as the note sustains.
    const double bright = 0.55 + 0.45 * std::exp(-t / 0.08);
    double tone = 0, weight = 1;
    for (int k = 1; k <= 6; ++k) {
      tone += weight / k * std::sin(k * phase);
      weight *= bright;
    }
    double env = std::min(1.0, t / 0.012) * (0.75 + 0.25 * std::exp(-t / 0.06));
    if (t > hold) env *= std::exp(-(t - hold) / (release * 0.3));
    s[i] = tone * env;
  }
  return s;
}

/// A small room: four feedback comb filters in parallel, mixed in at `wet`; adds `tail` seconds.
void AddRoom(Samples& s, double wet, double tail) {
  s.resize(s.size() + static_cast<size_t>(Frames(tail)), 0.0);
  const double delays[] = {0.0297, 0.0371, 0.0411, 0.0437};
  Samples room(s.size(), 0.0);
  for (double d : delays) {
    const size_t n = static_cast<size_t>(Frames(d));
    Samples comb(s.size(), 0.0);
    for (size_t i = 0; i < s.size(); ++i) comb[i] = s[i] + (i >= n ? 0.62 * comb[i - n] : 0.0);
    for (size_t i = 0; i < s.size(); ++i) room[i] += comb[i] * 0.25;
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] += wet * room[i];
}

/// Drops the inaudible end, fades the last few milliseconds to zero and scales to `peak` (0 to 1).
void Finish(Samples& s, double peak) {
  double top = 0;
  for (double v : s) top = std::max(top, std::fabs(v));
  if (top <= 0) return;
  size_t end = s.size();
  while (end > 0 && std::fabs(s[end - 1]) < top * 1e-3) --end;
  s.resize(end);
  const size_t fade = std::min(s.size(), static_cast<size_t>(Frames(0.006)));
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
  for (double& v : s) v *= peak / top;
}

// ---------------------------------------------------------------------------------------------------
// The game's sounds

/// A ball hitting a wall or an obstacle: a short bright plink.
Samples Bounce(double freq) {
  Samples s = Bell(freq, 0.22, 0.05, 1.0);
  Noise noise(0xb0a7u + static_cast<std::uint32_t>(freq));
  for (size_t i = 0; i < s.size(); ++i) s[i] += 0.2 * noise.Next() * std::exp(-static_cast<double>(i) / kRate / 0.0012);
  Finish(s, 0.7);
  return s;
}

/// The ball crushed: a noise burst whose colour darkens, over a tone that falls away.
Samples Crush() {
  const double seconds = 0.75;
  Samples s(static_cast<size_t>(Frames(seconds)));
  Noise noise(0xc705u);
  double low = 0, thudPhase = 0, fallPhase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // One-pole low-pass with a cutoff falling from 7 kHz to about 250 Hz.
    const double cutoff = 250.0 + 6750.0 * std::exp(-t / 0.09);
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
    low += a * (noise.Next() - low);
    double crackle = 0;
    if (noise.Unit() < 0.004 * std::exp(-t / 0.2)) crackle = noise.Next();
    thudPhase += kTwoPi * (40.0 + 150.0 * std::exp(-t / 0.05)) / kRate;
    fallPhase += kTwoPi * (70.0 + 380.0 * std::exp(-t / 0.22)) / kRate;
    const double fall = std::sin(fallPhase) + 0.3 * std::sin(2.0 * fallPhase) + 0.15 * std::sin(3.0 * fallPhase);
    s[i] = 1.1 * low * Pluck(t, 0.003, 0.16) + 0.8 * crackle + 0.9 * std::sin(thudPhase) * Pluck(t, 0.002, 0.12) +
           0.35 * fall * Pluck(t, 0.01, 0.25);
  }
  Finish(s, 0.85);
  return s;
}

/// A crystal collected: a quick rising arpeggio of glassy notes with a few glints on top.
Samples Collect() {
  Samples s;
  const double notes[] = {C6, E6, G6, C7};
  for (int i = 0; i < 4; ++i) {
    const double last = i == 3 ? 1.0 : 0.0;
    MixAt(s, Bell(Note(notes[i]), 0.25 + 0.2 * last, 0.07 + 0.08 * last, 0.8), 0.05 * i, 0.8);
    // A second voice a few cents sharp: a shimmer rather than a plain sine.
    MixAt(s, Bell(Note(notes[i] + 0.08), 0.25 + 0.2 * last, 0.07 + 0.08 * last, 0.3), 0.05 * i, 0.35);
  }
  Noise noise(0xea7u);
  for (int i = 0; i < 6; ++i) {
    const double at = 0.12 + 0.3 * noise.Unit();
    const double freq = 3500.0 + 2500.0 * noise.Unit();
    MixAt(s, Bell(freq, 0.06, 0.012, 0.0), at, 0.12);
  }
  AddRoom(s, 0.25, 0.2);
  Finish(s, 0.7);
  return s;
}

/// The result fanfare for 1, 2 or 3 stars: the more stars, the longer the climb.
Samples Fanfare(int stars) {
  struct Step {
    double note, at, hold;
  };
  std::vector<Step> steps;
  double finalAt = 0;
  if (stars == 1) {
    steps = {{G5, 0.0, 0.11}};
    finalAt = 0.13;
  } else if (stars == 2) {
    steps = {{C5, 0.0, 0.1}, {E5, 0.12, 0.1}, {G5, 0.24, 0.1}};
    finalAt = 0.36;
  } else {
    steps = {{C5, 0.0, 0.09}, {E5, 0.11, 0.09}, {G5, 0.22, 0.09}, {C6, 0.33, 0.16}, {G5, 0.51, 0.09}};
    finalAt = 0.62;
  }
  Samples s;
  for (const Step& step : steps) MixAt(s, Horn(Note(step.note), step.hold, 0.06, 0.0), step.at, 0.6);
  const double finalHold = 0.3 + 0.2 * stars;
  const double vibrato = 0.004;
  MixAt(s, Horn(Note(C6), finalHold, 0.25, vibrato), finalAt, 0.6);
  MixAt(s, Horn(Note(C5 - 12), finalHold, 0.25, 0.0), finalAt, 0.2);  // bass under the last note
  if (stars >= 2) MixAt(s, Horn(Note(E6), finalHold, 0.25, vibrato), finalAt, 0.35);
  if (stars >= 3) {
    MixAt(s, Horn(Note(G6), finalHold, 0.25, vibrato), finalAt, 0.3);
    const double sparkle[] = {C7, E6, G6, C7};
    for (int i = 0; i < 4; ++i) MixAt(s, Bell(Note(sparkle[i] + 12), 0.2, 0.05, 0.5), finalAt + 0.08 * i, 0.12);
  }
  AddRoom(s, 0.3, 0.35);
  Finish(s, 0.8);
  return s;
}

/// A button press: a tiny soft tick.
Samples Click() {
  Samples s(static_cast<size_t>(Frames(0.05)));
  Noise noise(0xc11cu);
  double p1 = 0, p2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    p1 += kTwoPi * 2100.0 / kRate;
    p2 += kTwoPi * 1050.0 / kRate;
    s[i] = 0.6 * std::sin(p1) * Pluck(t, 0.0005, 0.004) + 0.5 * std::sin(p2) * Pluck(t, 0.001, 0.008) +
           0.25 * noise.Next() * std::exp(-t / 0.0008);
  }
  Finish(s, 0.5);
  return s;
}

// ---------------------------------------------------------------------------------------------------
// The catalogue: every clip the game names, with the length range it must stay within.

struct ClipSpec {
  const char* name;
  double minSeconds, maxSeconds;
  std::function<Samples()> make;
};

const std::vector<ClipSpec>& Catalogue() {
  static const std::vector<ClipSpec> clips = {
      {"bounce-1", 0.08, 0.35, [] { return Bounce(Note(14)); }},  // B5
      {"bounce-2", 0.08, 0.35, [] { return Bounce(Note(19)); }},  // E6
      {"crush", 0.4, 1.2, Crush},
      {"eat", 0.3, 1.0, Collect},
      {"win-1", 0.5, 1.2, [] { return Fanfare(1); }},
      {"win-2", 0.8, 1.7, [] { return Fanfare(2); }},
      {"win-3", 1.2, 2.6, [] { return Fanfare(3); }},
      {"click", 0.01, 0.12, Click},
  };
  return clips;
}

// ---------------------------------------------------------------------------------------------------
// WAV files, written and read byte by byte so the layout does not depend on the machine.

void Put16(std::vector<unsigned char>& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
void PutTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

bool WriteWav(const std::filesystem::path& path, const Samples& samples) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<unsigned char> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kRate);
  Put32(b, kRate * 2);  // bytes a second
  Put16(b, 2);          // bytes a frame
  Put16(b, 16);         // bits a sample
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (double v : samples) {
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    Put16(b, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

std::uint32_t Get16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}
std::uint32_t Get32(const std::vector<unsigned char>& b, size_t at) { return Get16(b, at) | (Get16(b, at + 2) << 16); }

/// The samples of a 16-bit mono 44.1 kHz PCM WAV file, or nothing (with the reason in `error`).
std::optional<Samples> ReadWav(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return std::nullopt;
  }
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  if (Get32(b, 4) + 8 != b.size()) {
    error = "RIFF size does not match the file";
    return std::nullopt;
  }
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string tag(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    const size_t size = Get32(b, at + 4);
    if (size > b.size() - at - 8) {
      error = "chunk \"" + tag + "\" runs past the end";
      return std::nullopt;
    }
    if (tag == "fmt ") {
      if (size < 16 || Get16(b, at + 8) != 1 || Get16(b, at + 10) != 1 || Get32(b, at + 12) != kRate ||
          Get32(b, at + 16) != kRate * 2 || Get16(b, at + 20) != 2 || Get16(b, at + 22) != 16) {
        error = "not 16-bit mono 44.1 kHz PCM";
        return std::nullopt;
      }
      haveFormat = true;
    } else if (tag == "data") {
      if (!haveFormat) {
        error = "data before format";
        return std::nullopt;
      }
      if (size % 2 != 0) {
        error = "odd data size";
        return std::nullopt;
      }
      Samples s(size / 2);
      for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(Get16(b, at + 8 + 2 * i))) / 32768.0;
      return s;
    }
    at += 8 + size + (size & 1);
  }
  error = "no data chunk";
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------

bool WriteAll(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const ClipSpec& clip : Catalogue()) {
    const std::filesystem::path file = dir / (std::string(clip.name) + ".wav");
    if (!WriteWav(file, clip.make())) {
      std::fprintf(stderr, "zorblux-synth: cannot write %s\n", file.c_str());
      return false;
    }
  }
  return true;
}

/// Checks one clip read back from disk; returns its length in seconds or a negative value on failure.
double CheckClip(const std::filesystem::path& file, const ClipSpec& clip) {
  std::string error;
  const std::optional<Samples> s = ReadWav(file, error);
  if (!s) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return -1;
  }
  const double seconds = static_cast<double>(s->size()) / kRate;
  if (seconds < clip.minSeconds || seconds > clip.maxSeconds) {
    std::fprintf(stderr, "%s: %.3f s, expected %.2f to %.2f s\n", file.c_str(), seconds, clip.minSeconds,
                 clip.maxSeconds);
    return -1;
  }
  double peak = 0, mean = 0;
  int railed = 0;
  for (double v : *s) {
    peak = std::max(peak, std::fabs(v));
    mean += v;
    if (std::fabs(v) >= 32767.0 / 32768.0) ++railed;
  }
  mean /= static_cast<double>(s->size());
  if (peak < 0.2 || railed > 0) {
    std::fprintf(stderr, "%s: peak %.3f with %d clipped samples\n", file.c_str(), peak, railed);
    return -1;
  }
  if (std::fabs(mean) > 0.05) {
    std::fprintf(stderr, "%s: offset %.3f from zero\n", file.c_str(), mean);
    return -1;
  }
  if (std::fabs(s->back()) > 0.01) {
    std::fprintf(stderr, "%s: ends on %.3f, it would click\n", file.c_str(), s->back());
    return -1;
  }
  return seconds;
}

int Verify(const char* against) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zorblux-synth-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (!WriteAll(dir)) {
    std::filesystem::remove_all(dir, ec);
    return 1;
  }
  int failures = 0;
  double previousFanfare = 0;
  for (const ClipSpec& clip : Catalogue()) {
    const double seconds = CheckClip(dir / (std::string(clip.name) + ".wav"), clip);
    if (seconds < 0) {
      ++failures;
      continue;
    }
    if (std::string(clip.name).rfind("win-", 0) == 0) {
      if (seconds <= previousFanfare) {
        std::fprintf(stderr, "%s: not longer than the fanfare for one star fewer\n", clip.name);
        ++failures;
      }
      previousFanfare = seconds;
    }
    if (against != nullptr) {
      const std::filesystem::path committed = std::filesystem::path(against) / (std::string(clip.name) + ".wav");
      const double had = CheckClip(committed, clip);
      if (had < 0) {
        ++failures;
      } else if (std::fabs(had - seconds) > 0.01) {
        std::fprintf(stderr, "%s: %.3f s but a fresh one is %.3f s; regenerate it\n", committed.c_str(), had,
                     seconds);
        ++failures;
      }
    }
    std::printf("%-9s %.3f s\n", clip.name, seconds);
  }
  std::filesystem::remove_all(dir, ec);
  if (failures > 0) {
    std::fprintf(stderr, "zorblux-synth: %d problem(s)\n", failures);
    return 1;
  }
  std::printf("zorblux-synth: %zu clips verified\n", Catalogue().size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--verify" && argc <= 3) return Verify(argc == 3 ? argv[2] : nullptr);
  if (argc != 2 || first.empty() || first[0] == '-') {
    std::fprintf(stderr, "Usage: zorblux-synth OUTDIR | zorblux-synth --verify [COMMITTED_DIR]\n");
    return 2;
  }
  if (!WriteAll(first)) return 1;
  std::printf("zorblux-synth: %zu clips written to %s\n", Catalogue().size(), first.c_str());
  return 0;
}
