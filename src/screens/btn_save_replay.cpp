/*
 * Fetches the attempt from the scene's ReplayKeeper and has ReplayShelf write it, with one shared
 * failure path for every step.
 */
#include "screens/btn_save_replay.h"
#include "platform/core/language.h"

#include <ctime>
#include <filesystem>

#include "menus/toast.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "round/game_session.h"
#include "screens/replay_keeper.h"
#include "storage/replay_shelf.h"

std::string BtnSaveReplay::Save() {
  Toast* toast = world().FindObjectOfType<Toast>();
  std::string error;
  const ReplayKeeper* keeper = world().FindObjectOfType<ReplayKeeper>();
  std::optional<ReplayFile> replay;
  // `error` is filled by whichever step fails: this line, the keeper or the shelf. Without a
  // replay the shelf is not called, and the empty path leads to the one log line and toast below.
  if (keeper != nullptr) replay = keeper->Replay(error);
  else error = "no replay keeper in this scene";
  // The file's name only: when it was kept is real time, not the game's.
  const std::optional<std::string> path = replay ? ReplayShelf::Keep(*replay, std::time(nullptr), error) : std::nullopt;
  if (!path) {
    Log::Error("The replay was not saved: " + error);
    if (toast != nullptr) toast->Show("The replay could not be saved");
    return {};
  }
  Log::Debug("Replay saved: " + *path);
  if (toast != nullptr) toast->Show(TrFormat("Replay saved: {0}", {std::filesystem::path(*path).filename().string()}));
  return *path;
}
