#pragma once
#include <cstdint>
#include <string_view>

/// Which result screen a button serves.
enum class RespondType : std::int32_t { Win = 0, Lose = 1, Both = 2 };

/// Reads "win", "lose" or "both"; false (and `out` untouched) if unknown.
inline bool ParseRespondType(std::string_view name, RespondType& out) {
  if (name == "win") out = RespondType::Win;
  else if (name == "lose") out = RespondType::Lose;
  else if (name == "both") out = RespondType::Both;
  else return false;
  return true;
}
