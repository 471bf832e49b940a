#pragma once
// Delivers the online services' notifications and answers on the main thread, once a frame, from its
// Update (which runs whatever the time scale: a paused game still gets its video's close). One pump
// works at a time, the first live one; any other stands by until it is gone.
#include "platform/core/component.h"

class GameObject;

class ServicePump : public Component {
 public:
  /// Adds a pump to `host` unless it already carries one.
  static void AttachTo(GameObject& host);
  void Update() override;

 private:
  static inline Ref<ServicePump> active_;
};
