#pragma once
#include "platform/core/component.h"

/// Keeper of the persistent object: the first copy survives every scene load, later copies remove
/// their own object. Also caps the frame rate at 60.
class ObjectDontDestroy : public Component {
 public:
  void Awake() override;
};
