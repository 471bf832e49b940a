#pragma once

/// Kind of ad reported with the ad events.
enum class AdsType { Reward };

/// The kind's name as the analytics events carry it: "Reward".
constexpr const char* AdsTypeName(AdsType type) {
  switch (type) {
    case AdsType::Reward: return "Reward";
  }
  return "Reward";
}
