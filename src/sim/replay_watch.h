#pragma once
// Watching a replay file: its attempt is played by the game's headless core, exactly as `verify` plays
// it (exact 1/60 s frames, the presses of the file), while a viewer shows each frame in a window. A
// REPLAY banner stays over the game, and the attempt ends on a panel with the claimed and the played
// outcome, stars and time. A file that cannot be played (damaged, another version of the level) gets
// one clear line on the screen and one log line, never a replay of something else.
//
// Nothing is written: the run's stores and services are in memory (MemoryServices) and are removed
// after it, so a caller with live ones opens them afresh afterwards.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/replay_verify.h"

class World;

class ReplayWatch {
 public:
  enum class Input : std::uint8_t { None, Skip, Quit };

  struct Viewer {
    /// A world is about to draw: point its drawing at the window.
    std::function<void(World&)> attach;
    /// Shows the frame the world just drew, keeps the pace and says what the viewer did.
    std::function<Input(World&)> show;
    /// The language the watch is read in (a catalogue's code; empty: English).
    std::string language;
    /// The level file a replay of a level file played on its own is played on (zorblux --level-file);
    /// empty: such a replay is refused with a line saying how to watch it.
    std::string levelFile;
  };

  struct Ending {
    ReplayVerify::Verdict verdict;  // the file as read, what it claims and what it played
    std::string line;               // the line shown instead of the replay (in the viewer's language); empty when it played
    bool quit = false;              // the viewer closed the window
  };

  static constexpr std::string_view kBanner = "REPLAY";
  static constexpr int kEndFrames = 900;  // the end panel (or the refusal line) stays 15 s at most

  /// Watches the replay file at `path` with its level in `levels`. Skip runs the flight to its end
  /// unseen, then leaves the end panel; Quit stops showing at once.
  static Ending Watch(const std::string& path, const ReplayVerify::Levels& levels, const Viewer& viewer);

  /// The one line for a file that cannot be played.
  static std::string RefusalLine(const ReplayVerify::Verdict& verdict);
  /// The end panel's lines: the level, the claim, what was played, and whether they agree.
  static std::vector<std::string> EndLines(const ReplayFile& replay, const ReplayVerify::Reproduced& played);
};
