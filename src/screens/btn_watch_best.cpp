/*
 * Hides the watch button when no best run is kept, and otherwise turns its click into a
 * dropped-file event.
 */
#include "screens/btn_watch_best.h"

#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "platform/core/input_events.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "storage/replay_shelf.h"

void BtnWatchBest::Start() {
  // `level` and `pack` must be set before Start, which checks only once; a run kept later does not
  // bring the button back.
  if (!ReplayShelf::HasBest(level, pack)) {
    gameObject()->SetActive(false);
    return;
  }
  if (auto* button = gameObject()->GetComponent<Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void BtnWatchBest::OnClick() {
  InputEvent request(InputEventType::FileDropped);
  request.path = ReplayShelf::BestPath(level, pack);
  Log::Debug("Watch the best run of " + (pack.empty() ? std::string() : "pack '" + pack + "' ") + "level " +
             std::to_string(level) + ": " + request.path);
  world().QueueEvent(request);
}
