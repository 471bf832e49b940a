/*
 * Answers ownership questions by skin name, changes the record in memory, and converts it to and
 * from JSON text. Both directions leave the form of a skin to SkinData. Reading fills a separate
 * record that is returned only when every recognised member was valid, so a failure never yields a
 * half-read one.
 */
#include "storage/player_data.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "storage/json_fields.h"

// Names are compared as optionals, so two skins without a name match; price, type and the Unlock
// flag play no part.
bool PlayerData::HasSkin(const SkinData& skin) const {
  return std::any_of(listSkinUnlocked.begin(), listSkinUnlocked.end(),
                     [&](const SkinData& owned) { return owned.Name == skin.Name; });
}

bool PlayerData::IsCurrentSkin(const SkinData& skin) const {
  return currentSkin.has_value() && currentSkin->Name == skin.Name;
}

// Does not look for duplicates: a second call with the same skin stores it twice, so ask HasSkin
// first.
void PlayerData::UnlockSkin(const SkinData& skin) { listSkinUnlocked.push_back(skin); }

void PlayerData::EquipSkin(std::optional<SkinData> skin) { currentSkin = std::move(skin); }

std::string PlayerData::ToJson() const {
  // ordered_json keeps insertion order; plain json would sort the members by name.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["Money"] = Money;
  nlohmann::ordered_json owned = nlohmann::ordered_json::array();
  for (const SkinData& skin : listSkinUnlocked) owned.push_back(skin.ToJson());
  out["listSkinUnlocked"] = std::move(owned);
  out["currentSkin"] = currentSkin ? currentSkin->ToJson() : nlohmann::ordered_json(nullptr);
  // Names come from JSON and are UTF-8; replace rather than throw should one ever not be.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<PlayerData> PlayerData::FromJson(std::string_view text, std::string& error) {
  // The false turns parse exceptions off, so bad text arrives as a discarded value.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  PlayerData data;
  for (const auto& [name, value] : doc.items()) {
    if (json_fields::NameIs(name, "Money")) {
      if (!json_fields::ReadInt(value, data.Money)) {
        error = "\"Money\" is not a 32-bit whole number";
        return std::nullopt;
      }
    } else if (json_fields::NameIs(name, "listSkinUnlocked")) {
      data.listSkinUnlocked.clear();
      if (value.is_null()) continue;
      if (!value.is_array()) {
        error = "\"listSkinUnlocked\" is not an array";
        return std::nullopt;
      }
      for (const nlohmann::json& entry : value) {
        std::optional<SkinData> skin = SkinData::FromJson(entry, error);
        if (!skin) return std::nullopt;
        data.listSkinUnlocked.push_back(std::move(*skin));
      }
    } else if (json_fields::NameIs(name, "currentSkin")) {
      if (value.is_null()) {
        data.currentSkin.reset();
        continue;
      }
      // An object without a name still sets currentSkin, unlike null.
      std::optional<SkinData> skin = SkinData::FromJson(value, error);
      if (!skin) return std::nullopt;
      data.currentSkin = std::move(*skin);
    }
  }
  return data;
}
