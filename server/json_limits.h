#pragma once
// Request bodies are parsed only after their nesting is known to be shallow, so a hostile body cannot
// make the parser recurse deeply.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// Parses `text` when it nests arrays and objects at most `maxDepth` deep; otherwise, or when it is
/// not JSON, a null value with `error` set.
nlohmann::json ParseShallowJson(std::string_view text, int maxDepth, std::string& error);
