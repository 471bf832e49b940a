#pragma once
// One ball skin of the catalogue or of the player's record. Two skins are the same skin when their
// names are equal; the name is also the sprite name in the special-skin atlas.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct SkinData {
  std::optional<std::string> Name;  // none when the JSON had no name
  std::optional<std::string> Type;  // "special": the picture comes from the special-skin atlas
  int32_t Price = 0;                // money to buy it; 0: earned by watching a rewarded video
  bool Unlock = false;              // owned from the first start

  /// {"Name":..,"Type":..,"Price":..,"Unlock":..} in this order, null for a missing text.
  nlohmann::ordered_json ToJson() const;
  /// Reads a skin object: member names in any letter case, unknown members skipped, missing ones at
  /// their defaults. A member of the wrong type is an error (returns nullopt and sets `error`).
  static std::optional<SkinData> FromJson(const nlohmann::json& object, std::string& error);

  /// Name, or "" when none.
  const std::string& NameOrEmpty() const;
  bool operator==(const SkinData&) const = default;
};
