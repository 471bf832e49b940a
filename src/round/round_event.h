#pragma once
// What a round tells the screens that show it: one event each time its state changes in a way a
// player could see. The rules emit them; the presentation (screens/) subscribes and draws them.
#include <cstdint>

#include "platform/base/math.h"

enum class RoundEventType : std::uint8_t {
  Built,         // the level is built: budget and crystals set (round.values)
  Loading,       // a fresh level's loading overlay is to fill; the round waits in Loading
  Ready,         // waiting for a launch (phase Begin)
  Launched,      // the ball was released (round.Launches().back())
  Bounced,       // a counted bounce at `position`; BounceRemain is at least 0
  CrystalTaken,  // a crystal at `position` was taken
  Restored,      // a replay put the counters back as they were at its launch
  Won,           // the win is decided (phase Win)
  Lost,          // the loss is decided (phase Lose)
  WinRevealed,   // the win screen's moment: stars known, the win saved (or not), `bonus` paid
  WinFinished,   // the win screen's buttons' moment
  LoseRevealed,  // the lose screen's moment; `offer` says whether a revive is offered
  BonusGranted,  // a grant of the win's bonus; `second` when the video paid it again
  Revived,       // a revive: phase Begin with a fresh budget
};

struct RoundEvent {
  RoundEvent() = default;
  RoundEvent(RoundEventType type_) : type(type_) {}  // NOLINT: an event is named by its type

  RoundEventType type = RoundEventType::Built;
  Vec3 position;           // Bounced, CrystalTaken: world units
  std::int32_t bonus = 0;  // WinRevealed, BonusGranted: the win's bonus money
  bool saved = true;       // WinRevealed, BonusGranted: the store kept the win, or the grant
  bool offer = false;      // WinRevealed, LoseRevealed: a rewarded video is offered
  bool replaying = false;  // WinRevealed, LoseRevealed: the attempt replays a launch
  bool second = false;     // BonusGranted: the second grant, which retires the offer
  std::int32_t clip = 0;   // Bounced: which of the two bounce sounds, 0 or 1
};
