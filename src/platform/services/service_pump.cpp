/*
 * Lets one pump at a time call OnlineServices::Pump from its Update; another takes over once that
 * one is gone, inactive or disabled.
 */
#include "platform/services/service_pump.h"

#include "platform/core/game_object.h"
#include "platform/services/online_services.h"

void ServicePump::AttachTo(GameObject& host) {
  if (host.GetComponent<ServicePump>() == nullptr) host.AddComponent<ServicePump>();
}

void ServicePump::Update() {
  if (active_.Get() != this) {
    if (active_ && active_->IsActiveAndEnabled()) return;
    active_ = this;
  }
  OnlineServices::Pump();
}
