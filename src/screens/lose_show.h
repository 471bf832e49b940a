#pragma once
// How a loss is shown, drawn from the round's events: the lose screen with its revive offer (pulsing
// when a video is offered, still and inactive when the loss is final), hidden again by a revive.
#include "platform/base/object_ref.h"
#include "platform/core/component.h"
#include "round/round_subscription.h"

class Button;
class GameObject;
struct RoundEvent;

class LoseShow : public Component {
 public:
  Ref<GameObject> loseObject;  // the lose screen
  Ref<Button> watchAdLose;     // the revive offer

  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

  /// "loseObject", "watchAdLose".
  void ReadFields(FieldReader& reader) override;

 private:
  void On(const RoundEvent& event);

  RoundSubscription subscription_;
};
