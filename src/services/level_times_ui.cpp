/*
 * Loads one level's times, draws them into the rows and fetches a replay on request. Show clears
 * the list and redraws before it asks the service, and the answer fills the rows later; Step
 * changes the level and goes through Show again. Both callbacks hold a Ref to the component and
 * give up when it no longer resolves.
 */
#include "services/level_times_ui.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/base/log.h"
#include "platform/core/language.h"
#include "platform/core/game_object.h"
#include "platform/core/input_events.h"
#include "platform/core/world.h"
#include "platform/services/online_services.h"
#include "platform/store/app_paths.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "round/time_text.h"

void LevelTimesUi::Show() {
  if (level_ == 0) {
    // The level last played, when it is one of the game's own: a pack's level 3 is not on these boards.
    const GameValue& values = GameValue::Current();
    const std::int32_t last = values.Source.IsMainGame() ? values.LevelOrder : 0;
    level_ = last >= 1 && last <= Constants::MAX_LEVEL ? last : 1;
  }
  times_.clear();
  // Counted before the early return as well, so an answer still on its way cannot overwrite the
  // line set there. If two quick steps start loads 4 and 5, the answer to 4 finds load_ at 5 and
  // is dropped.
  const std::uint64_t load = ++load_;
  if (Text* label = levelLabel.Get()) label->text = TrFormat("LEVEL {0}", {std::to_string(level_)});
  GamesService& games = OnlineServices::Games();
  if (!games.HasLevelBoards()) {
    Fill();
    if (Text* line = status.Get()) line->text = kNeedsServiceLine;
    return;
  }
  Fill();
  if (Text* line = status.Get()) line->text = kLoadingLine;
  games.LoadLevelTimes(level_, [self = Ref<LevelTimesUi>(this), load](bool ok, std::vector<LevelTime> times) {
    LevelTimesUi* ui = self.Get();
    if (ui == nullptr || load != ui->load_) return;
    ui->times_ = std::move(times);
    ui->Fill();
    if (Text* line = ui->status.Get()) line->text = !ok ? kNeedsServiceLine : ui->times_.empty() ? kEmptyLine : "";
  });
}

void LevelTimesUi::Step(int delta) {
  // Before the first showing level_ is 0 and counts as 1 here, so a step of +1 lands on level 2. A
  // step past either end keeps the end level but still reloads its board.
  level_ = std::clamp(std::max(level_, 1) + delta, 1, static_cast<int>(Constants::MAX_LEVEL));
  Show();
}

void LevelTimesUi::Fill() {
  // Entries beyond the last row are not drawn but stay in times_, which is the list Watch checks
  // its row number against.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool has = i < times_.size();
    if (GameObject* root = rows[i].root.Get()) root->SetActive(has);
    if (!has) continue;
    if (Text* name = rows[i].name.Get()) name->text = std::to_string(times_[i].rank) + ". " + times_[i].name;
    if (Text* time = rows[i].time.Get()) time->text = TimeText::Final(static_cast<float>(times_[i].time));  // as level select shows a best time
  }
}

void LevelTimesUi::Watch(std::size_t row) {
  if (row >= times_.size()) return;
  OnlineServices::Games().LoadReplay(times_[row].replay, [self = Ref<LevelTimesUi>(this)](bool ok, std::string file) {
    LevelTimesUi* ui = self.Get();
    if (ui == nullptr) return;
    const std::string path = AppPaths::DataDir() + "/" + kWatchFile;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (ok) out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // The flush brings a failed open or write to light before the game is told of the file. It
    // also hands over the buffered bytes, since the stream is still open when the event is queued.
    if (!ok || !out.flush()) {
      Log::Warning("The replay could not be " + std::string(ok ? "written to " + path : "downloaded"));
      if (Text* line = ui->status.Get()) line->text = kReplayFailedLine;
      return;
    }
    // The same road as a replay file dropped on the window: the game watches it.
    InputEvent drop(InputEventType::FileDropped);
    drop.path = path;
    ui->world().QueueEvent(drop);
  });
}
