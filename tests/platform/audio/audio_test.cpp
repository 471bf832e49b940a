// Sound output: silent but counted headless, the master volume, a mixer library that is missing or
// is not one, and a real mixer on SDL's dummy driver (clips from the assets, missing and broken clips,
// a full set of channels), opened by the window only once its first frame is shown.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

#include "platform/store/app_paths.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/backend/sdl_backend.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

namespace {
// The clips the game scenes name; each must exist in assets/Sounds.
const char* const kGameClips[] = {"bounce-1", "bounce-2", "crush", "eat", "win-1", "win-2", "win-3", "click"};

// Audio is state shared by the whole process, so the fixture closes the device before each test
// and puts the master volume back to full on both sides. The request and start counters are not
// reset, which is why tests save them first and check the difference. Tests with a real mixer
// derive from this class and open their device after its SetUp.
class AudioHeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::CloseDevice();
    Audio::SetMasterVolume(1.0f);
  }
  void TearDown() override { Audio::SetMasterVolume(1.0f); }

  AudioSource* MakeSource() { return world_.CreateGameObject("Speaker")->AddComponent<AudioSource>(); }

  World world_;
};

TEST_F(AudioHeadlessTest, SilentButEveryOneShotIsCounted) {
  LogCapture log;
  AudioSource* source = MakeSource();
  source->volume = 0.5f;
  const std::uint64_t requests = Audio::RequestCount();
  const std::uint64_t started = Audio::StartedCount();

  source->PlayOneShot("eat", 0.8f);
  source->PlayOneShot("no-such-clip");  // silent output never opens a file, so nothing to report

  EXPECT_EQ(source->OneShotCount(), 2u);
  EXPECT_EQ(source->LastClip(), "no-such-clip");
  EXPECT_EQ(Audio::RequestCount(), requests + 2);
  EXPECT_EQ(Audio::LastClip(), "no-such-clip");
  // This is the volume of the second shot, 0.5 from the source times the default shot volume. The
  // first would have given 0.5 x 0.8 = 0.4.
  EXPECT_FLOAT_EQ(Audio::LastVolume(), 0.5f);
  // A request is counted even in silence, but a start needs an open device.
  EXPECT_EQ(Audio::StartedCount(), started);
  EXPECT_EQ(Audio::PlayingCount(), 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioHeadlessTest, SourceVolumesMultiplyAndClamp) {
  struct Case {
    float source, shot, heard;
  } cases[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.25f}, {2.0f, 0.5f, 0.5f}, {-1.0f, -1.0f, 0.0f}, {1.0f, 3.0f, 1.0f}};
  AudioSource* source = MakeSource();
  // Each factor is held to 0..1 before they are multiplied, not the product after. A source of 2
  // and a shot of 0.5 give 1 x 0.5 = 0.5, where clamping the product would give 1. Two volumes of
  // -1 give 0 instead of 1. The source itself remembers the shot volume as it was passed, so it
  // reads back 3 or -1.
  for (const Case& c : cases) {
    source->volume = c.source;
    source->PlayOneShot("bounce-1", c.shot);
    EXPECT_FLOAT_EQ(Audio::LastVolume(), c.heard) << c.source << " x " << c.shot;
    EXPECT_FLOAT_EQ(source->LastVolume(), c.shot);
  }
}

TEST_F(AudioHeadlessTest, MutedDisabledOrInactiveSourcesRecordButPlayNothing) {
  AudioSource* muted = MakeSource();
  muted->mute = true;
  AudioSource* disabled = MakeSource();
  disabled->SetEnabled(false);
  AudioSource* hidden = MakeSource();
  hidden->gameObject()->SetActive(false);

  for (AudioSource* source : {muted, disabled, hidden}) {
    const std::uint64_t requests = Audio::RequestCount();
    source->PlayOneShot("crush");
    EXPECT_EQ(source->OneShotCount(), 1u);
    EXPECT_EQ(source->LastClip(), "crush");
    // The source notes the shot for itself but stops before it reaches Audio, so the shared count
    // stays.
    EXPECT_EQ(Audio::RequestCount(), requests);
  }
}

TEST_F(AudioHeadlessTest, MasterVolumeClampsToZeroToOne) {
  struct Case {
    float set, read;
  } cases[] = {{0.5f, 0.5f},
               {0.0f, 0.0f},
               {1.0f, 1.0f},
               {1.5f, 1.0f},
               {-0.2f, 0.0f},
               {std::numeric_limits<float>::infinity(), 1.0f},
               {-std::numeric_limits<float>::infinity(), 0.0f},
               {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  // NaN has to come out as 0. Every ordering comparison with NaN is false, so a clamp made only of
  // those would let it through.
  for (const Case& c : cases) {
    Audio::SetMasterVolume(c.set);
    EXPECT_EQ(Audio::MasterVolume(), c.read) << c.set;
  }
}

TEST_F(AudioHeadlessTest, MissingDeviceLogsOnceAndStaysSilent) {
  LogCapture log;
  EXPECT_FALSE(Audio::OpenDevice("no-such-driver"));
  EXPECT_FALSE(Audio::DeviceOpen());
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains("playing silent"));

  // After the failed open, playing a clip and changing the volume must work without a second
  // error.
  const std::uint64_t started = Audio::StartedCount();
  MakeSource()->PlayOneShot("eat");
  Audio::SetMasterVolume(0.3f);
  EXPECT_EQ(Audio::StartedCount(), started);
  EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(AudioHeadlessTest, MissingOrUnusableMixerLibraryLogsOnceAndStaysSilent) {
  // No such file, a library without the mixer's functions, no name at all.
  for (const char* library : {"libzorblux-no-such-mixer.so.0", "libm.so.6", ""}) {
    // Each name gets its own capture, since every failed open is expected to log once.
    LogCapture log;
    EXPECT_FALSE(Audio::OpenDevice("dummy", library)) << library;
    EXPECT_FALSE(Audio::DeviceOpen()) << library;
    EXPECT_EQ(log.ErrorCount(), 1) << library;
    EXPECT_TRUE(log.Contains("playing silent")) << library;
    const std::uint64_t started = Audio::StartedCount();
    MakeSource()->PlayOneShot("eat");
    EXPECT_EQ(Audio::StartedCount(), started) << library;
  }
}

TEST(AudioLinkTest, TheGameStartsWithoutLoadingTheMixer) {
  std::string needed;
  // The NEEDED entries that readelf prints are the libraries the loader brings in at program
  // start. Error text is merged in, so it shows in the failure message.
  if (FILE* pipe = ::popen("readelf -d " ZORBLUX_GAME_PATH " 2>&1", "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) needed += buffer;
    if (::pclose(pipe) != 0) GTEST_SKIP() << "no readelf here";
  }
  // Without this check an empty or unexpected output would pass the searches below, which only
  // look for names that must be absent.
  ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
  // The bracket is how readelf begins a library name, and leaving the name open at its end matches
  // any version of it.
  for (const char* library : {"[libSDL2_mixer", "[libmodplug", "[libfluidsynth"})
    EXPECT_EQ(needed.find(library), std::string::npos) << library << " is linked into zorblux:\n" << needed;
}

// The window opens the device only after its first frame is on screen, and closes it with itself.
TEST(AudioWindowTest, TheWindowOpensTheDeviceAfterItsFirstFrame) {
  // A device left open by an earlier test would make the check before the first frame fail.
  Audio::CloseDevice();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("ZORBLUX_RENDERER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    SdlBackend backend;
    WindowOptions options;
    options.sound = true;
    // Where no window can be opened the frame checks are skipped, and the test only confirms that
    // no device is open afterwards.
    if (backend.Open(options)) {
      EXPECT_FALSE(Audio::DeviceOpen());
      World world;
      EXPECT_EQ(RunFrames(world, backend, 1), 1u);
      EXPECT_TRUE(Audio::DeviceOpen());
    }
  }
  // The backend was destroyed at the end of the block above, so this reads what its closing left
  // behind.
  const bool open = Audio::DeviceOpen();
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("ZORBLUX_RENDERER");
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(open);
}

// A real mixer on SDL's dummy driver: it mixes in its own thread like a sound card, without one.
class AudioDeviceTest : public AudioHeadlessTest {
 protected:
  void SetUp() override {
    // The base SetUp closes any device, so it has to run before the open on the next line. A skip
    // here keeps the test body from running, while TearDown still does.
    AudioHeadlessTest::SetUp();
    if (!Audio::OpenDevice("dummy")) GTEST_SKIP() << "SDL has no dummy audio driver here";
  }
  void TearDown() override {
    Audio::CloseDevice();
    // One test points the asset folder at a temporary one. Resetting it here covers every way out
    // of that test.
    AppPaths::SetAssetDir("");
    AudioHeadlessTest::TearDown();
  }
};

TEST_F(AudioDeviceTest, EveryGameClipLoadsAndPlays) {
  LogCapture log;
  AudioSource* source = MakeSource();
  for (const char* clip : kGameClips) {
    const std::uint64_t started = Audio::StartedCount();
    source->PlayOneShot(clip);
    EXPECT_EQ(Audio::StartedCount(), started + 1) << clip;
  }
  // The dummy driver keeps mixing while the loop runs, so short clips may already have ended and
  // only a lower bound holds.
  EXPECT_GE(Audio::PlayingCount(), 1);
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(AudioDeviceTest, MasterVolumeReachesTheMixerBeforeAndAfterOpening) {
  // The fixture opened the device, so it is closed first to set a volume while there is none.
  // Opening must then pass that volume on to the mixer.
  Audio::CloseDevice();
  Audio::SetMasterVolume(0.0f);
  ASSERT_TRUE(Audio::OpenDevice("dummy"));
  // An argument of -1 asks SDL_mixer for its volume without changing it.
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  Audio::SetMasterVolume(0.5f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  Audio::SetMasterVolume(7.0f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(AudioDeviceTest, MissingOrRefusedClipLogsOnceAndPlaysNothing) {
  AudioSource* source = MakeSource();
  // The names stand for a missing file, a path that climbs out of the sounds folder, an empty name
  // and an absolute path.
  for (const std::string clip : {"no-such-clip", "../Settings/game_settings", "", "/etc/passwd"}) {
    LogCapture log;
    const std::uint64_t started = Audio::StartedCount();
    // Three plays may log only one error, so a failed name has to be remembered and not reported
    // again.
    for (int i = 0; i < 3; ++i) source->PlayOneShot(clip);
    EXPECT_EQ(Audio::StartedCount(), started) << clip;
    EXPECT_EQ(log.ErrorCount(), 1) << "\"" << clip << "\"";
  }
  // The next real clip still plays.
  const std::uint64_t started = Audio::StartedCount();
  source->PlayOneShot("click");
  EXPECT_EQ(Audio::StartedCount(), started + 1);
}

TEST_F(AudioDeviceTest, BrokenClipFileLogsOnceAndPlaysNothing) {
  // The process id in the name keeps test runs at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zorblux-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sounds");
  const char broken[] = "RIFF\x10\0\0\0WAVEfmt garbage";
  // The length comes from sizeof less the closing zero. The text has zero bytes inside, so a
  // string length would stop after the fifth byte.
  std::ofstream(dir / "Sounds" / "broken.wav", std::ios::binary).write(broken, sizeof broken - 1);
  std::ofstream(dir / "Sounds" / "empty.wav", std::ios::binary);
  AppPaths::SetAssetDir(dir.string());
  // Clips remembered from the former folder are dropped, so the next plays look in the new one.
  // The second call below does the same before the folder is removed.
  Audio::ForgetClips();

  AudioSource* source = MakeSource();
  for (const char* clip : {"broken", "empty"}) {
    LogCapture log;
    const std::uint64_t started = Audio::StartedCount();
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    EXPECT_EQ(Audio::StartedCount(), started) << clip;
    EXPECT_EQ(log.ErrorCount(), 1) << clip;
    EXPECT_TRUE(log.Contains("cannot read clip")) << clip;
  }
  Audio::ForgetClips();
  std::error_code ec;
  // With an error code the removal does not throw, so a failed cleanup does not fail the test.
  std::filesystem::remove_all(dir, ec);
}

TEST_F(AudioDeviceTest, MoreOneShotsThanChannelsCutTheOldest) {
  LogCapture log;
  AudioSource* source = MakeSource();
  const std::uint64_t started = Audio::StartedCount();
  // With three times as many shots as channels, every shot must still start, so later ones take
  // channels from earlier ones and the playing count stays at kChannels.
  const int shots = 3 * Audio::kChannels;
  for (int i = 0; i < shots; ++i) source->PlayOneShot("win-3");  // long enough to still be playing
  EXPECT_EQ(Audio::StartedCount(), started + static_cast<std::uint64_t>(shots));
  EXPECT_EQ(Audio::PlayingCount(), Audio::kChannels);
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(AudioDeviceTest, SilentOneShotIsNotStarted) {
  AudioSource* source = MakeSource();
  const std::uint64_t started = Audio::StartedCount();
  // Silence is tried both ways, first by the shot's volume and then by the source's. Neither may
  // take up a channel.
  source->PlayOneShot("eat", 0.0f);
  source->volume = 0.0f;
  source->PlayOneShot("eat");
  EXPECT_EQ(Audio::StartedCount(), started);
  EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_F(AudioDeviceTest, CloseDeviceStopsEverythingAndCanReopen) {
  MakeSource()->PlayOneShot("win-3");
  EXPECT_EQ(Audio::PlayingCount(), 1);
  Audio::CloseDevice();
  EXPECT_FALSE(Audio::DeviceOpen());
  EXPECT_EQ(Audio::PlayingCount(), 0);
  ASSERT_TRUE(Audio::OpenDevice("dummy"));
  // The count is read again after reopening, so the check shows that the new device plays and owes
  // nothing to the shot before the close.
  const std::uint64_t started = Audio::StartedCount();
  MakeSource()->PlayOneShot("win-3");
  EXPECT_EQ(Audio::StartedCount(), started + 1);
}
}  // namespace
