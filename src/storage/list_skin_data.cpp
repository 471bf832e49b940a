/*
 * Turns catalogue JSON into a list of skins, all or nothing: text is parsed and handed to the
 * object reader, which passes each entry to SkinData::FromJson, and the first bad entry ends the
 * whole read with that entry's error.
 */
#include "storage/list_skin_data.h"

#include <nlohmann/json.hpp>

#include "storage/json_fields.h"

std::optional<ListSkinData> ListSkinData::FromText(std::string_view text, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  return FromJson(doc, error);
}

std::optional<ListSkinData> ListSkinData::FromJson(const nlohmann::json& object, std::string& error) {
  if (!object.is_object()) {
    error = "the catalogue is not a JSON object";
    return std::nullopt;
  }
  ListSkinData list;
  for (const auto& [name, value] : object.items()) {
    if (!json_fields::NameIs(name, "listSkin")) continue;
    if (value.is_null()) {
      list.listSkin.clear();
      continue;
    }
    if (!value.is_array()) {
      error = "\"listSkin\" is not an array";
      return std::nullopt;
    }
    // Members differing only in letter case both match, so the one visited later replaces the
    // earlier list instead of extending it.
    list.listSkin.clear();
    for (const nlohmann::json& entry : value) {
      std::optional<SkinData> skin = SkinData::FromJson(entry, error);
      if (!skin) return std::nullopt;
      list.listSkin.push_back(std::move(*skin));
    }
  }
  return list;
}
