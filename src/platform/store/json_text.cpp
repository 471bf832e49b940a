/*
 * Appends text as a JSON string, leaving quoting and escaping to nlohmann::json.
 */
#include "platform/store/json_text.h"

#include <nlohmann/json.hpp>

namespace json_text {

void String(std::string& out, const std::string& text) {
  // The default strict handler would throw on invalid UTF-8.
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace json_text
