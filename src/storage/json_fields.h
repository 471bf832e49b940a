#pragma once
// Member readers shared by the player record and the catalogue: names match in any letter case,
// and a value of the wrong type is refused rather than guessed at.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace json_fields {

bool NameIs(std::string_view name, std::string_view wanted);
/// A string, or null for none.
bool ReadText(const nlohmann::json& value, std::optional<std::string>& out);
/// A whole number that fits in 32 bits (written as 12 or 12.0).
bool ReadInt(const nlohmann::json& value, int32_t& out);
bool ReadBool(const nlohmann::json& value, bool& out);

}  // namespace json_fields
