#pragma once
// The Rank screen's second tab: one level's best verified times from the games service, a level picked
// with arrows, and each row watchable: its replay file is downloaded and handed to the game as a dropped
// replay file is, so it plays in the same replay watch.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/object_ref.h"
#include "platform/core/component.h"
#include "platform/services/games_service.h"

class GameObject;
class Text;

class LevelTimesUi : public Component {
 public:
  static constexpr int kRowCount = 20;
  static constexpr const char* kNeedsServiceLine = "LEVEL BOARDS NEED THE GAMES SERVICE";
  static constexpr const char* kLoadingLine = "LOADING...";
  static constexpr const char* kEmptyLine = "NO TIMES YET";
  static constexpr const char* kReplayFailedLine = "THE REPLAY COULD NOT BE LOADED";
  static constexpr const char* kWatchFile = "watched.zorblux-replay";  // in the data directory

  struct Row {
    Ref<GameObject> root;  // hidden while the row has no entry
    Ref<Text> name;
    Ref<Text> time;
  };
  std::vector<Row> rows;  // top first
  Ref<Text> levelLabel;
  Ref<Text> status;  // one line instead of the board; empty while it shows entries

  /// Loads the shown level's board (or says the board needs the games service). The first shows the
  /// last level played, else level 1.
  void Show();
  /// Shows the level `delta` away, within 1 to the last level.
  void Step(int delta);
  /// Downloads the replay of row `row` and drops it on the game to be watched.
  void Watch(std::size_t row);

  std::int32_t Level() const { return level_; }
  const std::vector<LevelTime>& Times() const { return times_; }

 private:
  void Fill();

  std::int32_t level_ = 0;  // 0: not shown yet
  std::vector<LevelTime> times_;
  std::uint64_t load_ = 0;  // answers of a load a newer one replaced are dropped
};
