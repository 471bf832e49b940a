/*
 * Keeps the phase, counters and launches of an attempt and reports changes to its subscribers.
 * Each method updates its state before it emits, so listeners read the new values. Decision only
 * reports a verdict; the phase changes when Win or Lose is called. Subscribers may come and go
 * during an event, because changes to the list that is being walked wait until the outermost Emit
 * ends.
 */
#include "round/round.h"

#include <algorithm>
#include <utility>

#include "platform/base/random.h"
#include "round/constants.h"

void Round::Open() {
  phase_ = GameState::Begin;
  canRevive = false;
}

void Round::Start(std::array<float, 2> milestones, bool replay) {
  phase_ = GameState::Begin;
  milestones_ = milestones;
  launches_.clear();
  revived_ = false;
  // A replay leaves canRevive as it was instead of granting a new revive.
  if (!replay) canRevive = true;
  Emit(RoundEventType::Built);
}

void Round::Load() {
  phase_ = GameState::Loading;
  // Cleared before the event, so that a hold set while listeners run survives; Ready must then be
  // called later to reach Begin.
  loadingHeld_ = false;
  Emit(RoundEventType::Loading);
  if (!loadingHeld_) Ready();
}

void Round::Ready() {
  phase_ = GameState::Begin;
  Emit(RoundEventType::Ready);
}

void Round::Launch(const LaunchRecord& launch) {
  launches_.push_back(launch);
  // Overrides the caller's value. The flag stays set until the next Start, so every launch after a
  // revive carries it.
  launches_.back().afterRevive = revived_;
  Emit(RoundEventType::Launched);
}

bool Round::Bounce(Vec3 position) {
  if (phase_ == GameState::Begin) return false;
  values.BounceRemain -= 1;
  // With one bounce left, the first hit leaves 0 and is reported; the next leaves -1, sends no
  // event, and Decision then answers Lose.
  if (values.BounceRemain < 0) return false;
  RoundEvent event{RoundEventType::Bounced};
  event.position = position;
  event.clip = Random::Range(0, 2);
  Emit(event);
  return true;
}

void Round::TakeCrystal(Vec3 position) {
  values.CrystalRemain -= 1;
  RoundEvent event{RoundEventType::CrystalTaken};
  event.position = position;
  Emit(event);
}

std::optional<GameState> Round::Decision() const {
  if (phase_ != GameState::Running) return std::nullopt;
  // Tested before the bounces, so having no crystals left wins even at -1 bounces.
  if (values.CrystalRemain <= 0) return GameState::Win;
  if (values.BounceRemain < 0) return GameState::Lose;
  return std::nullopt;
}

void Round::Win() {
  phase_ = GameState::Win;
  Emit(RoundEventType::Won);
}

void Round::Lose() {
  phase_ = GameState::Lose;
  Emit(RoundEventType::Lost);
}

// Both limits are inclusive: with limits 10 and 20, 10 s earns 3 stars, 20 s earns 2 and 20.1 s
// earns 1.
std::int32_t Round::StarsFor(float seconds, float first, float second) {
  if (seconds <= first) return 3;
  if (seconds <= second) return 2;
  return 1;
}

void Round::Revive() {
  canRevive = false;
  revived_ = true;
  phase_ = GameState::Begin;
  // Replaces the budget rather than adding to it; the crystals left and the time played carry
  // over.
  values.BounceRemain = Constants::BOUNCE_REWARD;
  Emit(RoundEventType::Revived);
}

void Round::Restore(float gameTime, std::int32_t bounceRemain, std::int32_t crystalRemain) {
  values.GameTime = gameTime;
  values.BounceRemain = bounceRemain;
  values.CrystalRemain = crystalRemain;
  Emit(RoundEventType::Restored);
}

Round::ListenerId Round::Subscribe(Listener listener) {
  const ListenerId id = nextId_++;
  // During an event the list is being walked: the newcomer joins after it, and hears from the next.
  (emitting_ > 0 ? joining_ : subscribers_).push_back({id, std::move(listener)});
  return id;
}

void Round::Unsubscribe(ListenerId id) {
  std::erase_if(joining_, [id](const Subscriber& s) { return s.id == id; });
  for (Subscriber& s : subscribers_)
    if (s.id == id) {
      // Only emptied here, since erasing would shift the entries under a running Emit; Settle
      // removes it.
      s.listener = nullptr;
      removed_ = true;
    }
  if (emitting_ == 0) Settle();
}

void Round::Settle() {
  if (removed_) std::erase_if(subscribers_, [](const Subscriber& s) { return !s.listener; });
  removed_ = false;
  for (Subscriber& s : joining_) subscribers_.push_back(std::move(s));
  joining_.clear();
}

void Round::Emit(const RoundEvent& event) {
  ++emitting_;
  for (Subscriber& s : subscribers_)
    if (s.listener) s.listener(event);
  // A listener may trigger another event, so only the outermost Emit settles the list.
  if (--emitting_ == 0) Settle();
}
