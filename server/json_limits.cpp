/*
 * Scans the text once to count open brackets, and hands it to the JSON parser only if the count
 * stays within the limit.
 */
#include "json_limits.h"

nlohmann::json ParseShallowJson(std::string_view text, int maxDepth, std::string& error) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      // Brackets inside strings do not nest: {"name": "[[[["} has depth 1.
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > maxDepth) {
        error = "the body nests deeper than " + std::to_string(maxDepth) + " levels";
        return nullptr;
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  // With exceptions off, bad input yields a discarded value instead of a throw.
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    error = "the body is not JSON";
    return nullptr;
  }
  return value;
}
