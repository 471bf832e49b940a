#include "platform/store/json_reader.h"

#include <nlohmann/json.hpp>

namespace {
struct TooDeep {};
}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth,
                                        JsonComments comments) {
  using nlohmann::json;
  // The parser reports the depth of each value; a container opened too deep stops the parse there,
  // so a file of a million '[' costs no more than a short one.
  const json::parser_callback_t guard = [maxDepth](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), guard, /*allow_exceptions=*/true,
                       /*ignore_comments=*/comments == JsonComments::Skipped);
  } catch (const TooDeep&) {
    error = "nesting deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const json::exception& e) {
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    const std::size_t tag = what.find("] ");
    error = "invalid JSON: " + (tag != std::string::npos ? what.substr(tag + 2) : what);
  }
  return std::nullopt;
}
