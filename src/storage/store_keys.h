#pragma once
// Every key the game keeps in the protected preferences store. These texts are the saved format: a
// changed one leaves what players stored under the old text unread.
#include <cstdint>
#include <string>

namespace store_keys {

inline constexpr const char* kMaxLevel = "max-level";      // integer: the highest level won, 0 when absent
inline constexpr const char* kMaxChapter = "max-chapter";  // integer: the highest chapter open, 1 when absent
inline constexpr const char* kLevelRecordPrefix = "level-";  // + the level number: (stars, seconds, 0)
inline constexpr const char* kPlayerData = "PlayerData";   // the player record in JSON: money and skins
/// + 1, 2, ...: a damaged player record kept aside, as stored, outside the protected keys.
inline constexpr const char* kDamagedPlayerDataPrefix = "PlayerData.damaged-";
inline constexpr const char* kMusic = "Music";  // boolean: sound on, true when absent
inline constexpr const char* kHintPrefix = "hint-";  // + the level number: boolean, its hint is bought

// The settings screen's choices (the sound switch above stays the one that turns sound on and off).
inline constexpr const char* kEffectsVolume = "effects-volume";  // integer, percent: 100 when absent
inline constexpr const char* kMusicVolume = "music-volume";      // integer, percent: the result tunes, 100
inline constexpr const char* kReducedMotion = "reduced-motion";  // boolean: no shake or flashes, false
inline constexpr const char* kPathGuides = "path-guides";        // boolean: moving paths drawn, true
inline constexpr const char* kLanguage = "language";             // text: a catalogue's code, "" for English
inline constexpr const char* kFullscreen = "fullscreen";         // boolean: the window's choice, false
inline constexpr const char* kWindowSize = "window-size";        // text "WxH" in window points: the choice

// The games service's client (the store file is the player's alone: the token is a secret).
inline constexpr const char* kGamesServiceAccount = "games-service-account";  // text: JSON {id, token}
inline constexpr const char* kGamesServicePending = "games-service-pending";  // text: JSON array of unposted proofs

// The protected store's own entries beside each key K.
inline constexpr const char* kKeyIndex = "Keys List";               // every K written, "|a|b"
inline constexpr const char* kHashSuffix = "_encryption_check";     // K + this: the value's hash
inline constexpr const char* kUsedKeySuffix = "_used_key";          // K + this: the key-table index

/// "hint-7" for level 7.
inline std::string Hint(std::int32_t level) { return kHintPrefix + std::to_string(level); }
/// "level-7" for level 7.
inline std::string LevelRecord(std::int32_t level) { return kLevelRecordPrefix + std::to_string(level); }

}  // namespace store_keys
