/*
 * Turns differences between two looks at the round's shared values into a list of events. Attach
 * places the probes and takes the first snapshot, Arm fixes the step that counts as zero and lets
 * events through, and each probe then calls Check, which compares, emits and takes a new snapshot.
 * All probes share that one snapshot, so whichever checks first after a change reports it. Check
 * and Refresh read through values_ without testing it, so Attach or Arm has to come first.
 */
#include "sim/play_recorder.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_session.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/brick.h"
#include "playfield/crystal.h"
#include "playfield/entity.h"
#include "playfield/hole.h"
#include "playfield/portal.h"

namespace {
// Only a controller that exists: asking the singleton for one would make a stand-in.
const GameController* Controller() { return GameController::HasInstance() ? GameController::Instance() : nullptr; }

void AddProbe(GameObject& object, PlayRecorder& recorder, PlayProbeKind kind) {
  auto* probe = object.AddComponent<PlayProbe>();
  probe->recorder = &recorder;
  probe->kind = kind;
}
}  // namespace

void PlayRecorder::Attach(World& world) {
  world_ = &world;
  values_ = &GameSession::Of(world).round.values;
  bricks_.clear();
  portals_.clear();
  // Made after the level controller, so its physics-step work comes first in every step.
  AddProbe(*world.CreateGameObject("[PlayRecorder]"), *this, PlayProbeKind::Watcher);
  if (BallController* ball = values_->Ball.Get()) AddProbe(*ball->gameObject(), *this, PlayProbeKind::Ball);
  // The casts sort each entity into at most one kind; other entities get no probe. Bricks and
  // portals are also listed, because their state sits on each object, while crystals are followed
  // through the shared CrystalRemain count.
  for (const Ref<Entity>& ref : values_->Entities) {
    Entity* entity = ref.Get();
    if (entity == nullptr) continue;
    GameObject& object = *entity->gameObject();
    if (auto* brick = dynamic_cast<Brick*>(entity)) {
      bricks_.push_back({brick, brick->durability});
      AddProbe(object, *this, PlayProbeKind::Brick);
    } else if (auto* portal = dynamic_cast<Portal*>(entity)) {
      portals_.push_back({portal, portal->state});
      AddProbe(object, *this, PlayProbeKind::Portal);
    } else if (dynamic_cast<Crystal*>(entity) != nullptr) {
      AddProbe(object, *this, PlayProbeKind::Crystal);
    } else if (dynamic_cast<Hole*>(entity) != nullptr) {
      AddProbe(object, *this, PlayProbeKind::Hole);
    }
  }
  Refresh();
}

void PlayRecorder::Arm(World& world) {
  world_ = &world;
  values_ = &GameSession::Of(world).round.values;
  // With the clock at 120 here, an event at 125 is stamped 5. Events already kept stay in the
  // list, stamped from their own Arm.
  launchStep_ = world.Clock().fixedStepCount;
  armed_ = true;
  Refresh();
}

std::int64_t PlayRecorder::Step() const {
  if (world_ == nullptr) return 0;
  // Both counts turn signed before the subtraction, so a clock behind launchStep_ gives a small
  // negative number, not a huge unsigned one.
  return static_cast<std::int64_t>(world_->Clock().fixedStepCount) - static_cast<std::int64_t>(launchStep_);
}

void PlayRecorder::Emit(PlayEventType type, Vec2 position) {
  // Unarmed changes are dropped here and not in Check, so the snapshot keeps moving while nothing
  // is recorded.
  if (armed_) events_.push_back({type, Step(), position});
}

void PlayRecorder::Refresh() {
  bounceRemain_ = values_->BounceRemain;
  crystalRemain_ = values_->CrystalRemain;
  if (const GameController* controller = Controller()) phase_ = controller->CurrentState();
  for (BrickSeen& seen : bricks_)
    if (const Brick* brick = seen.brick.Get()) seen.durability = brick->durability;
  for (PortalSeen& seen : portals_)
    if (const Portal* portal = seen.portal.Get()) seen.state = portal->state;
}

void PlayRecorder::Check(PlayProbeKind kind, const GameObject& object) {
  const BallController* ball = values_->Ball.Get();
  const Vec2 ballAt = ball != nullptr ? ball->PrePosition() : Vec2{};
  const Vec2 objectAt = object.Position().xy();

  // Bounces count only in flight: a revive sets a fresh budget, which may be below the one left.
  const GameController* controller = Controller();
  const bool flying = controller != nullptr && controller->CurrentState() == GameState::Running;
  // A budget seen as 5 and now 3 gives two events; one that rose gives none. Outside flight a drop
  // goes unreported, and Refresh below absorbs it.
  if (flying)
    for (std::int32_t n = bounceRemain_ - values_->BounceRemain; n > 0; --n)
      Emit(PlayEventType::Bounce, ball != nullptr ? ball->LastTouch() : ballAt);
  for (std::int32_t n = crystalRemain_ - values_->CrystalRemain; n > 0; --n)
    Emit(PlayEventType::Crystal, kind == PlayProbeKind::Crystal ? objectAt : ballAt);
  for (const BrickSeen& seen : bricks_)
    if (const Brick* brick = seen.brick.Get())
      for (std::int32_t n = seen.durability - brick->durability; n > 0; --n)
        Emit(PlayEventType::Brick, brick->gameObject()->Position().xy());
  for (const PortalSeen& seen : portals_)
    if (const Portal* portal = seen.portal.Get();
        portal != nullptr && seen.state == PortalState::Open && portal->state == PortalState::Close)
      Emit(PlayEventType::Portal, portal->gameObject()->Position().xy());
  // The hole's own handler is the only one that loses an attempt in the middle of a physics report.
  if (kind == PlayProbeKind::Hole && controller != nullptr && phase_ == GameState::Running &&
      controller->CurrentState() == GameState::Lose)
    Emit(PlayEventType::Hole, objectAt);

  // Must come last: the comparisons above need the old values, and without it the next probe would
  // report the same changes again.
  Refresh();
}
