#pragma once
// What a verification worker does with a posted replay file: reads it, checks that it was made on the
// server's copy of its level, plays its launches with the game's headless core and compares the
// outcome with the claim. Runs in a worker process only (the game's world is process-wide).
#include <string>

#include <nlohmann/json.hpp>

struct ReplayVerdict {
  enum class Kind { Verified, Refused, Unreadable, Failed, Busy };
  Kind kind = Kind::Failed;
  std::int32_t level = 0;
  std::int32_t stars = 0;  // reproduced
  double time = 0.0;       // reproduced, seconds
  std::string reason;      // why it was refused, unreadable or failed
  nlohmann::json claimed;     // what the file claims (when it could be read)
  nlohmann::json reproduced;  // what the server's run gave (when it ran)
  double seconds = 0.0;       // the verification's wall time
};

/// The worker's answer for `replay` against the levels in `<assetsDir>/Levels`, as JSON text.
std::string CheckReplay(const std::string& replay, const std::string& assetsDir);
/// Reads a worker's answer; a malformed one is a failed verification.
ReplayVerdict ReadVerdict(const std::string& answer);
