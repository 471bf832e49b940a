#pragma once
// One whole attempt at a level, headless and exact, as a level designer's tools run it: the level is
// entered as from level select, the shot is aimed and released through real pointer events, and the
// game runs at 60 frames a second of virtual time until its result screen is done. Optionally a lost
// attempt is revived for a rewarded video, and the shot is replayed through the replay button.
//
// The run uses the preferences store, analytics client and games service that are installed when it
// starts (the data directory's, unless the caller installed others); it installs its own local ad
// network, whose videos load on the virtual clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/local_analytics.h"
#include "platform/base/math.h"
#include "round/level_source.h"
#include "sim/play_event.h"

struct LevelData;
class World;

class HeadlessPlay {
 public:
  enum class Ads : std::uint8_t { Ready, None, Fail };  // a video loads / never answers / fails to load
  enum class Watch : std::uint8_t { Full, Early };       // the rewarded break watched to its end / closed early
  enum class Outcome : std::uint8_t { Win, Lose, Timeout };

  static constexpr float kReadySeconds = 30.0f;  // game time allowed for the overlay and the arming
  static constexpr float kWinScreenSeconds = 2.0f;  // the win screen runs this long before the run ends
  static constexpr float kSettleSeconds = 10.0f;  // game time allowed for a decided attempt's screen

  struct Options {
    std::int32_t level = 1;  // GameValue.LevelOrder
    // The level to play, read from a file; null: the shipped level `level`. Used when its number is `level`.
    std::shared_ptr<const LevelData> model;
    LevelSource source;  // where `level` is read from: the game's own levels, a pack, a level file
    Vec2 release;            // world point of the release; the pointer is kept on the canvas as in the game
    float waitSeconds = 0.0f;   // game time after the arming, before the press
    std::int32_t waitFrames = 0;  // then this many frames more
    Ads ads = Ads::Ready;
    Watch watch = Watch::Full;
    std::optional<Vec2> revive;  // after a loss that offers a revive: watch the video, launch here
    std::int32_t reviveWaitFrames = 0;  // frames after the revived input is armed, before its press
    // `release` and `revive` are canvas pixels (the 450x800 screen, y down from its top-left corner)
    // rather than world points: a kept replay's releases, pressed exactly where they were.
    bool pixelRelease = false;
    bool replay = false;         // then press the replay button and run the replayed attempt
    bool restart = false;        // enter the level as its restart does (no loading overlay)
    std::uint64_t seed = 0;      // of the game's random source
    float maxSeconds = 120.0f;   // game time from the release after which a flying shot is a timeout
    // Stop in the frame the win or the loss is decided: no result screen, nothing stored, stars from
    // the time and the milestones as the win sequence reckons them. No revive, no replay, no events:
    // the game scene is built for the rules alone (UseRulesGameScene), without online services.
    bool untilDecided = false;
    // Called with the run's world once it exists, and after each of its frames from the first frame
    // of the level on (a drawing tool's hooks).
    std::function<void(World&)> onWorld;
    std::function<void(World&)> onFrame;
    // Called once the run is over, before its world goes: while it answers true, one more frame runs
    // (a viewer's last look at the result screen).
    std::function<bool(World&)> linger;
  };

  /// One press that launched the ball: where it was released and when it was pressed.
  struct Press {
    Vec2 pixel;              // canvas pixels (the 450x800 screen, y down), after the clamp
    std::int32_t frame = 0;  // frames from the input's arming to the press
  };

  struct Launch {
    Vec2 velocity;  // unit direction handed to the ball
    float speed = 0.0f;  // world units per second
    Vec2 position;  // the ball's centre at the launch
  };

  struct Attempt {
    std::vector<PlayEvent> events;
    Outcome outcome = Outcome::Timeout;
    float gameTime = 0.0f;  // GameValue.GameTime when the attempt ended, seconds
  };

  struct Result {
    bool ok = false;
    std::string error;  // why the run could not be made, when not ok
    std::int32_t level = 0;
    std::optional<Launch> launch;  // the first launch; none when the press was cancelled
    Vec2 release;          // the world point the pointer was released at, after the clamp
    bool clamped = false;  // the asked-for release lay off the canvas
    float ballRadius = 0.0f;
    Vec2 border;
    Attempt attempt;
    // After the attempt (before any replay):
    std::int32_t bounceRemain = 0;
    std::int32_t crystalRemain = 0;
    std::int32_t stars = 0;
    std::int32_t bonus = 0;
    std::int32_t money = 0;
    Vec3 record;  // the level's stored record, (0, 9999, 0) when none
    std::int32_t maxLevel = 0;
    std::int32_t maxChapter = 1;
    std::vector<AnalyticsEvent> analytics;  // events sent during the attempt
    std::optional<Attempt> replay;
    std::vector<Press> presses;  // the shot's and the revive's, those that launched
    std::vector<std::string> notes;  // things the run could not do (a revive not granted...)
  };

  /// The screen the attempts run on: the game window's default size.
  static constexpr int kScreenWidth = 450;
  static constexpr int kScreenHeight = 800;

  /// Runs one attempt in a world of its own, so with a session of its own: the values the game keeps
  /// across scenes (the replay snapshot, the restart flag) start fresh, as in a new process.
  static Result Run(const Options& options);

  static const char* OutcomeName(Outcome outcome);
};
