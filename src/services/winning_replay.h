#pragma once
// The proof the games service gets for a win: the replay file of the attempt just won, made from the
// launches the round kept (where each was released, in which frame, under which seed) and the SHA-256
// of the level file it was played on, so a server can play it again and trust only what it sees.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "round/round.h"
#include "storage/replay_file.h"

/// Frames from a press to its release when a replay is played (press, drag, release); a live
/// player's drag may last longer, and the release is what the flight depends on.
inline constexpr std::uint64_t kReplayPressToRelease = 2;

/// The replay of the attempt `round` won at `level`, on the level file whose bytes are `levelFile`;
/// nothing when the round has not won, has no launch or a launch a replay cannot keep.
/// `readyFrames[i]`: the world's frame count when launch i could first be made (the round's Ready,
/// then each Revived). A replay counts a press from the later of that and the input's arming, which
/// for a fresh level falls inside its loading overlay.
std::optional<ReplayFile> WinningReplay(const Round& round, std::int32_t level, std::string_view levelFile,
                                        const std::vector<std::uint64_t>& readyFrames = {});

/// The current world's round as a replay file's text, when it just won a shipped level (its file read
/// from the assets); nothing otherwise (a pack's level, a replay being watched, no file).
std::optional<std::string> CurrentWinningReplayText(const std::vector<std::uint64_t>& readyFrames);
