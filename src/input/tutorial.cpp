#include "input/tutorial.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/tween/tween.h"
#include "round/round_state.h"
#include "round/game_value.h"

void Tutorial::Start() {
  // The game's own first level only: a pack's level 1 is no one's first level.
  const GameValue& values = GameValue::Current();
  gameObject()->SetActive(values.Source.IsMainGame() && values.LevelOrder == 1);
  if (!gameObject()->ActiveSelf()) return;
  GameObject* hand = handObj.Get();
  if (hand == nullptr) {
    Log::Error("Tutorial: no handObj set on " + gameObject()->Name());
    return;
  }
  Tween::Scale(hand, {kPulseScale, kPulseScale, kPulseScale}, kPulseSeconds).SetEase(Ease::Linear).SetPingPong();
  // The first stroke at once, the next ones every kStrokeInterval.
  MoveHand();
  strokes_ = InvokeRepeating(kStrokeInterval, kStrokeInterval, [this] { MoveHand(); });
}

void Tutorial::Update() {
  // No lookup that would make a temporary controller: without one there is no phase to follow.
  const RoundState* round = RoundState::Live(world());
  if (round == nullptr) return;
  const GameState phase = round->CurrentState();
  if (phase != GameState::Begin && phase != GameState::Loading) gameObject()->SetActive(false);
}

void Tutorial::OnDisable() {
  if (GameObject* hand = handObj.Get()) Tween::Cancel(hand);
  // Nothing shows the tutorial again during the level, so its strokes end with it.
  CancelInvoke(strokes_);
  strokes_ = {};
}

void Tutorial::MoveHand() {
  GameObject* hand = handObj.Get();
  if (hand == nullptr) return;
  hand->SetLocalPosition({hand->LocalPosition().x, kStrokeStartY, 0.0f});
  Tween::MoveLocalY(hand, kStrokeEndY, kStrokeSeconds).SetEase(Ease::Linear);
}

void Tutorial::ReadFields(FieldReader& reader) { reader.Read("handObj", handObj); }
