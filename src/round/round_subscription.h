#pragma once
// A listener's hold on a round's events: it ends (unsubscribes) when the holder goes, so a screen that
// is destroyed with its scene never hears from the round again.
#include <utility>

#include "round/round.h"

class RoundSubscription {
 public:
  RoundSubscription() = default;
  RoundSubscription(Round& round, Round::Listener listener)
      : round_(&round), id_(round.Subscribe(std::move(listener))) {}
  ~RoundSubscription() { Reset(); }
  RoundSubscription(const RoundSubscription&) = delete;
  RoundSubscription& operator=(const RoundSubscription&) = delete;
  RoundSubscription(RoundSubscription&& other) noexcept
      : round_(std::exchange(other.round_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  RoundSubscription& operator=(RoundSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      round_ = std::exchange(other.round_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  /// Stops listening.
  void Reset() {
    if (round_ != nullptr) round_->Unsubscribe(id_);
    round_ = nullptr;
    id_ = 0;
  }
  bool Active() const { return round_ != nullptr; }

 private:
  Round* round_ = nullptr;
  Round::ListenerId id_ = 0;
};
