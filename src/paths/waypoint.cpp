#include "paths/waypoint.h"

#include <string>

#include "levels/model_level.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"

void Waypoint::Generate() {
  Data = ModelLevel::GetWaypointByIndex(Index);
  if (!Data) Log::Error("Waypoint: the level has no path numbered " + std::to_string(Index) + "; it stays still");
}

void Waypoint::LinkEntity(GameObject* entity) {
  if (entity == nullptr) return;
  // A path that rides itself, or rides what it carries, would make a loop in the hierarchy.
  for (GameObject* o = gameObject(); o != nullptr; o = o->Parent()) {
    if (o == entity) {
      Log::Error("Waypoint " + std::to_string(Index) + ": cannot carry \"" + entity->Name() +
                 "\", it carries this path");
      return;
    }
  }
  entity->SetParent(gameObject(), true);
}

void Waypoint::StartTween(bool isPlayFromCurrentState) {
  if (!tweener) return;  // a fixed-line path with nothing linked does nothing
  if (!isPlayFromCurrentState) {
    tweener->factor = tweener->rate < 0.0f ? 1.0f : 0.0f;
    tweener->SetDirection(1);
  }
  tweener->Apply();
  // The carried objects jump to the start (or the restored point); they do not slide there.
  if (GameObject* moved = tweener->movedObject.Get()) moved->SnapDrawPose();
}

void Waypoint::UpdateWaypoint(float delta, float /*time*/) {
  if (tweener) tweener->Step(delta);
}

WaypointState Waypoint::GetWaypointState() const {
  if (!tweener) return WaypointState(0.0f, 1);
  return WaypointState(tweener->factor, tweener->Direction());
}

void Waypoint::SetWaypointState(const WaypointState& state) {
  if (!tweener) return;
  tweener->factor = mathf::Clamp01(state.factor);
  tweener->SetDirection(state.direction);
}
