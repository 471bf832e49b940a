/*
 * Turns JSON values into plain fields with strict types: text is not read as a number, nor a
 * number as a bool. A reader that returns false leaves its output as it was, so a caller's default
 * survives.
 */
#include "storage/json_fields.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace json_fields {

// Folds only A to Z; other bytes must match exactly, whatever the locale.
bool NameIs(std::string_view name, std::string_view wanted) {
  if (name.size() != wanted.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(name[i]) != lower(wanted[i])) return false;
  }
  return true;
}

bool ReadText(const nlohmann::json& value, std::optional<std::string>& out) {
  // Null is a valid value here and clears the text.
  if (value.is_null()) {
    out.reset();
    return true;
  }
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

bool ReadInt(const nlohmann::json& value, int32_t& out) {
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  if (value.is_number_integer()) {
    // Unsigned values are tested as such, since one above the signed 64-bit range could turn
    // negative if read as int64_t.
    if (value.is_number_unsigned()) {
      const uint64_t v = value.get<uint64_t>();
      if (v > static_cast<uint64_t>(kMax)) return false;
      out = static_cast<int32_t>(v);
      return true;
    }
    const int64_t v = value.get<int64_t>();
    if (v < kMin || v > kMax) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (value.is_number_float()) {
    const double v = value.get<double>();
    // Accepts 3.0 as 3 and refuses 3.5. The range is tested before the cast, which is undefined
    // for a value that does not fit.
    if (!std::isfinite(v) || v != std::trunc(v) || v < kMin || v > kMax) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

bool ReadBool(const nlohmann::json& value, bool& out) {
  if (!value.is_boolean()) return false;
  out = value.get<bool>();
  return true;
}

}  // namespace json_fields
