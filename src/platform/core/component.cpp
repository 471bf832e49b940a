/*
 * Keeps a component's enabled flag and passes routines, timers and activation on to the world of
 * its owner. The hooks follow two flags besides the enabled one: a component that is not yet awake
 * only records the change, and a disable is reported only if an enable was delivered before it.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

Component::~Component() = default;

World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ != nullptr && owner_->UiWatched()) GameObject::BumpUiGeneration();
  if (owner_ == nullptr || !awoken_) return;
  if (enabled && owner_->ActiveInHierarchy()) {
    world().ActivateComponent(*this);
  } else if (!enabled && enableDelivered_) {
    // Cleared before the hook runs, so an OnDisable that disables the component again cannot
    // deliver a second one.
    enableDelivered_ = false;
    OnDisable();
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ != nullptr && owner_->ActiveInHierarchy() && !destroying_;
}

RoutineId Component::StartRoutine(Routine routine) {
  if (owner_ == nullptr || !owner_->ActiveInHierarchy()) {
    Log::Error("A routine cannot start on the inactive object " + (owner_ ? owner_->Name() : std::string("?")));
    return {};
  }
  return world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (owner_ != nullptr) world().StopRoutine(id);
}

void Component::StopAllRoutines() {
  if (owner_ != nullptr) world().StopRoutinesOf(*this);
}

// Needs an owner, since world() dereferences it unchecked. The interval of -1 marks the timer as
// one-shot.
TimerId Component::Invoke(float seconds, std::function<void()> fn) {
  return world().AddTimer(this, seconds, -1.0, std::move(fn));
}

TimerId Component::InvokeRepeating(float first, float interval, std::function<void()> fn) {
  return world().AddTimer(this, first, interval, std::move(fn));
}

void Component::CancelInvoke(TimerId id) {
  if (owner_ != nullptr) world().CancelTimer(id);
}
