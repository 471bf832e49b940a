/*
 * Loads the deployment settings and computes the gold bonus. Settings reads the JSON document once
 * and keeps the text values that ReadSettings picks out; Setting looks a key up in that map, and
 * the named accessors hold on to their result. A missing file or key does not stop the game:
 * lookups then give the fallback, which is empty text for the named accessors.
 */
#include "round/constants.h"

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/core/resources.h"

namespace {
// Absence of these keys is logged at load; other keys may be missing without a message.
constexpr std::string_view kRequiredSettings[] = {"DOWNLOAD_URL", "ADMOB_REWARD_ID", "ID_LEADERBOARD"};
}  // namespace

Constants::SettingsMap Constants::ReadSettings(const nlohmann::json& document, std::string_view source) {
  SettingsMap settings;
  if (!document.is_object()) {
    Log::Error("Settings \"" + std::string(source) + "\": expected a JSON object, found " + document.type_name());
    return settings;
  }
  for (const auto& [key, value] : document.items()) {
    if (value.is_string()) {
      settings.emplace(key, value.get<std::string>());
    } else {
      Log::Error("Settings \"" + std::string(source) + "\": key \"" + key + "\" is not text (found " +
                 value.type_name() + "), ignored");
    }
  }
  return settings;
}

// C++ runs a local static's initializer once, even when threads race for the first call, so the
// load errors also appear only once.
const Constants::SettingsMap& Constants::Settings() {
  // Read once: the values never change after the first use.
  static const SettingsMap settings = [] {
    std::optional<nlohmann::json> document = Resources::LoadJson(PATH_SETTINGS);
    if (!document) {
      Log::Error("Settings \"" + std::string(PATH_SETTINGS) + "\" missing or unreadable; deployment settings are empty");
      return SettingsMap{};
    }
    SettingsMap read = ReadSettings(*document, PATH_SETTINGS);
    // A required key whose value is not text was skipped by ReadSettings, so it gets a second line
    // here as missing.
    for (std::string_view key : kRequiredSettings) {
      if (read.find(key) == read.end()) {
        Log::Error("Settings \"" + std::string(PATH_SETTINGS) + "\": key \"" + std::string(key) + "\" missing");
      }
    }
    return read;
  }();
  return settings;
}

std::string Constants::Setting(std::string_view name, std::string_view fallback) {
  const SettingsMap& settings = Settings();
  // The map's std::less<> comparator lets find take the string_view directly, without building a
  // std::string.
  auto it = settings.find(name);
  return it != settings.end() ? it->second : std::string(fallback);
}

// Setting returns by value; the static gives the returned reference something that outlives the
// call.
const std::string& Constants::DOWNLOAD_URL() {
  static const std::string value = Setting("DOWNLOAD_URL");
  return value;
}

const std::string& Constants::ADMOB_REWARD_ID() {
  static const std::string value = Setting("ADMOB_REWARD_ID");
  return value;
}

const std::string& Constants::ID_LEADERBOARD() {
  static const std::string value = Setting("ID_LEADERBOARD");
  return value;
}

// Level 5 with 3 stars after an earlier 1 gives (5 + 3 - 1 - 1) * 50 = 300.
std::int32_t Constants::GoldBonus(std::int32_t _level, std::int32_t _star, std::int32_t _oldStar) {
  // Unsigned arithmetic wraps where signed overflow would be undefined; the result is the 32-bit one.
  std::uint32_t sum = static_cast<std::uint32_t>(_level) + static_cast<std::uint32_t>(_star) -
                      static_cast<std::uint32_t>(_oldStar) - 1u;
  // A negative result survives the unsigned detour: level 1 with 1 star after 3 sums to -2 modulo
  // 2^32, and the cast back gives -100.
  return static_cast<std::int32_t>(sum * 50u);
}
