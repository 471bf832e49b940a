#pragma once
// JSON parsing for data that comes from outside (level files, templates, saves): never throws, and
// refuses absurd nesting before the parser sees it.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// Deepest nesting of arrays and objects accepted from outside input.
inline constexpr int kMaxJsonDepth = 64;

/// Parses `text`; on failure returns nullopt and puts a short reason in `error`.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth);
/// Deepest array/object nesting of the text, strings skipped; stops counting once past `limit`.
int JsonNestingDepth(std::string_view text, int limit);
