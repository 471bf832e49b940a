#pragma once
#include <cstdint>

/// The reward waiting on a rewarded video; granted when the video closes after a full watch, to the
/// receiver its owner registered with AdManager::SetRewardReceiver.
enum class TypeReward : std::int32_t {
  None = 0,     // no reward pending
  Money = 1,    // the win screen's bonus once more (GameController::BonusMoney)
  Bounce = 2,   // a revive (GameController::BonusBounce)
  GetSkin = 3,  // the skin the shop holds for the video (ShopManager::UnlockSkin)
};
