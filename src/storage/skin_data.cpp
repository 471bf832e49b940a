/*
 * Converts one skin to and from a JSON object, for the catalogue and the player record alike.
 * Reading starts from a default skin, lets the json_fields readers fill the recognised members and
 * stops at the first wrong type.
 */
#include "storage/skin_data.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "storage/json_fields.h"

nlohmann::ordered_json SkinData::ToJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["Name"] = Name ? nlohmann::ordered_json(*Name) : nlohmann::ordered_json(nullptr);
  out["Type"] = Type ? nlohmann::ordered_json(*Type) : nlohmann::ordered_json(nullptr);
  out["Price"] = Price;
  out["Unlock"] = Unlock;
  return out;
}

std::optional<SkinData> SkinData::FromJson(const nlohmann::json& object, std::string& error) {
  if (!object.is_object()) {
    error = "a skin is not an object";
    return std::nullopt;
  }
  SkinData skin;
  for (const auto& [name, value] : object.items()) {
    // Stays true when no branch matches the name, which is how unknown members are skipped.
    bool ok = true;
    if (json_fields::NameIs(name, "Name")) ok = json_fields::ReadText(value, skin.Name);
    else if (json_fields::NameIs(name, "Type")) ok = json_fields::ReadText(value, skin.Type);
    else if (json_fields::NameIs(name, "Price")) ok = json_fields::ReadInt(value, skin.Price);
    else if (json_fields::NameIs(name, "Unlock")) ok = json_fields::ReadBool(value, skin.Unlock);
    if (!ok) {
      error = "the skin member \"" + name + "\" has the wrong type";
      return std::nullopt;
    }
  }
  return skin;
}

const std::string& SkinData::NameOrEmpty() const {
  // Static so the returned reference outlives the call; when a name exists, the reference depends
  // on this skin and its Name.
  static const std::string kEmpty;
  return Name ? *Name : kEmpty;
}
