#pragma once
// Tuning values and deployment settings of the game. The settings (links, ad unit, leaderboard id) come
// from assets/Settings/game_settings.json, read once at first use and fixed from then on.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class Constants {
 public:
  Constants() = delete;

  static constexpr float FACTOR_PIXEL_TO_METER = 0.015625f;  // world units per level-file pixel (1/64)
  static constexpr std::int32_t SCREEN_HEIGHT_BY_PIXEL = 640;  // level frame height, file pixels
  static constexpr std::int32_t SCREEN_WIDTH_BY_PIXEL = 360;   // level frame width, file pixels
  static constexpr std::string_view PATH_LEVELS = "Levels/level";  // the level number follows directly
  static constexpr std::string_view PATH_EFFECTS = "Prefabs/Effects/";
  static constexpr std::string_view PATH_OBJECTS = "Prefabs/Objects/";
  static constexpr std::string_view PATH_WAYPOINTS = "Prefabs/Waypoints/";
  static constexpr std::int32_t CHAPTER_DIVIDE_FACTOR = 12;  // levels per chapter
  static constexpr std::int32_t MAX_LEVEL = 72;
  static constexpr float SPEED_MULTIPLIER = 1.0f;         // squared drag length to launch speed
  static constexpr float BOUNCE_POSITION_FACTOR = -0.05f;  // added to the ball radius for a wall-hit effect
  static constexpr std::string_view STRING_SHARING =
      "I got {0} star(s) with only {1:0.00}s to pass level {2} in #Zorblux. Download and beat me {3}";
  static constexpr std::string_view STRING_LOSE_SHARING =
      "I can't beat level {0} in #Zorblux. Anyone know how to beat this? {1}";
  static constexpr std::int32_t BOUNCE_REWARD = 3;  // bounces granted by a revive

  /// Resource path of the settings file.
  static constexpr std::string_view PATH_SETTINGS = "Settings/game_settings";

  /// Download link appended to the share texts ("" when the settings lack it).
  static const std::string& DOWNLOAD_URL();
  /// Ad-unit identifier of the rewarded video.
  static const std::string& ADMOB_REWARD_ID();
  /// Leaderboard identifier on the games service.
  static const std::string& ID_LEADERBOARD();

  /// Any text setting by key, or `fallback` when the settings file has no text under that key.
  static std::string Setting(std::string_view name, std::string_view fallback = {});

  /// Money bonus of a win: (_level + _star - _oldStar - 1) * 50, wrapping like 32-bit integers.
  static std::int32_t GoldBonus(std::int32_t _level, std::int32_t _star, std::int32_t _oldStar);

  using SettingsMap = std::map<std::string, std::string, std::less<>>;
  /// Reads a settings document: every text value by key. Other keys are tolerated; a non-text value or
  /// a document that is not an object gets one error line naming `source`.
  static SettingsMap ReadSettings(const nlohmann::json& document, std::string_view source);

 private:
  static const SettingsMap& Settings();
};
