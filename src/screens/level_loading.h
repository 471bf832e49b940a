#pragma once
// The loading overlay of a freshly entered level: shown while the round waits in Loading, its bar
// filled at kLoadingFillPerSecond of frame time; when full the round is ready and the overlay goes.
// A press, a key or a controller's button fills it at once (the level is built by then). A level
// that brings a new piece then waits behind its card (PieceCard) until the player puts it away.
// Hidden at once when the round starts ready (a restart, a replay).
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"
#include "platform/core/component.h"
#include "round/round_subscription.h"

class GameObject;
class PieceCard;
class Slider;
struct RoundEvent;

class LevelLoading : public Component {
 public:
  static constexpr float kLoadingFillPerSecond = 0.5f;  // bar units per second of frame time

  Ref<GameObject> loadingObj;  // the overlay
  Ref<Slider> fillImage;       // its bar, 0 to 1
  Ref<PieceCard> card;         // shown once the bar is full when the level brings a new piece; optional
  /// Without a bar, hold the round as long as an empty bar would take to fill (a scene nobody sees);
  /// otherwise a round without a bar is ready at once.
  bool holdWithoutOverlay = false;

  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

  /// "loadingObj", "fillImage", "card".
  void ReadFields(FieldReader& reader) override;

 private:
  void On(const RoundEvent& event);
  Routine Fill();

  RoundSubscription subscription_;
};
